#pragma once

#include <QStringList>

// The entries of the composer's four lists, in the order every NDEF window
// shows them (the lists are not sorted).
namespace ndef {

// One entry per URI identifier code: the entry's position is the code.
QStringList UriPrefixListEntries();
QStringList VcardTitleEntries();
QStringList MimeTypeEntries();
QStringList UuidExampleEntries();

} // namespace ndef
