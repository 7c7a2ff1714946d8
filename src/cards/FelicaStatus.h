#pragma once

// The status flags of a FeliCa Read or Write Without Encryption answer. A card
// that refuses the request answers its response code, its IDm and the two
// flags only: status flag 1 tells where the error lies (FF: in no block list
// element), status flag 2 what it is; neither a block count nor data follow.

#include <QString>

namespace cards {

// The flags of an answer as the reader passes it on ("80", length, response
// code, IDm, status flag 1, status flag 2, ...): characters 23 to 26.
QString FelicaStatusFlags(const QString& answer);
// A card's refusal: flags that are there and are not both 00.
bool FelicaRefused(const QString& answer);
// "status flags 01 A8 : illegal block number" (the meaning where status flag
// 2 holds a code of the table).
QString FelicaStatusText(const QString& flags);

} // namespace cards
