#pragma once

// What a person watching the field calls a frame the reader sent: the
// command's name in its air interface ("READ SINGLE BLOCK", "READ", "ATTRIB",
// "READ WITHOUT ENCRYPTION"), the blocks of an open ISO-DEP session by their
// kind ("an I-block"). Only a code that no standard nor tag family of the
// board gives a meaning is named by its byte ("request A3", "command 45").

#include "sim/TagModel.h"

#include <string>

namespace sim {

// `isoDepSession`: a RATS or an ATTRIB opened a session the frame belongs to,
// so its first byte is a block's PCB rather than a command.
std::string RequestName(const Frame& f, bool isoDepSession);

}  // namespace sim
