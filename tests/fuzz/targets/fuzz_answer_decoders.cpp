// The console's, the ISO15693 window's and the card windows' answer decoders
// over any answer text and status: they explain or refuse it, never read past
// it, and give the number of items asked for.

#include "FuzzInput.h"
#include "cards/PicoPassFrames.h"
#include "cards/Type3Ndef.h"
#include "console/AnswerDecoding.h"
#include "air/iso15693/Iso15693Frames.h"

// Cuts one input into a mode byte, a status, a two-character box text and the answer, then hands
// that answer to the decoders of all three groups. Where a result's size is known in advance,
// TWFUZZ_CHECK aborts if it is wrong; the other calls drop their result and only have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    // The cast through int8_t also gives negative statuses: FF becomes -1.
    const int status = static_cast<int8_t>(in.byte());
    const QString box0 = twfuzz::Latin1(in.bytes(2));
    const QString answer = twfuzz::Latin1(in.rest());

    using namespace tw::console;
    const AnswerFields f = ParseAnswer(answer);
    TWFUZZ_CHECK(f.bytes.size() <= f.n, answer.toStdString());
    // The index goes up to 255 whatever the answer's length, so it can lie past the last byte.
    f.byte(mode);
    ResultText(box0, f.rc);
    ExplainGeneric(box0, answer);
    ExplainGeneric(box0, answer, SentFrame{tw::StatusTrailer::Iso14443a, box0});
    ExplainProtocolSelect(answer);
    ExplainIdle(answer);
    ExplainAcFilter(answer);
    JudgeAnswer(status, answer, (mode & 1) ? ErrorStyle::StatusAndCode : ErrorStyle::CheckConnections);

    namespace iso = ::iso15693;
    const iso::TagAnswer a = iso::CheckAnswer(status, answer, mode & 2);
    // Asks for 0 to 16 items of 1 to 8 bytes. Mode 0x35 is 53, which gives 2 items of 4 bytes.
    const int count = mode % 17;
    const int blockBytes = 1 + (mode >> 4) % 8;
    // The count must hold for refused and short answers too.
    TWFUZZ_CHECK(iso::ReadMultipleBlockItems(a, count, blockBytes, mode & 4).size() == count, answer.toStdString());
    TWFUZZ_CHECK(iso::SecurityStatusItems(a, count).size() == count, answer.toStdString());
    iso::ReadSingleBlockItem(a, answer, blockBytes, mode & 8);
    iso::CommandResultLabel(a);
    iso::ParseInventoryFrame(a);
    iso::ParseBoardAnticollision(status, answer);
    iso::SystemInfoLines(a, 1 + (mode & 1));
    iso::ISO15693_ErrorCodeText(box0);
    iso::McuRevisionNumber(answer);
    iso::IsLongFrameReader(answer, status, box0);

    const cards::BlockAnswer block = cards::CheckBlockAnswer(status, answer);
    TWFUZZ_CHECK(block.data.size() <= answer.size(), answer.toStdString());
    cards::UpdateResultText(block.data, box0, answer);
    TWFUZZ_CHECK(cards::SingleCommandBoxText(status, answer).size() <= 16, answer.toStdString());
    if (const auto crc = cards::CRC16_HexFrame(answer))
        TWFUZZ_CHECK(crc->size() == 4, answer.toStdString());
    const cards::AttributeBlock attribute = cards::CutAttributeBlock(answer);
    TWFUZZ_CHECK(attribute.status.size() <= 4, answer.toStdString());
    cards::Type3WriteRefusal(attribute, mode);
    cards::AttributeChecksum(answer);
    return 0;
}
