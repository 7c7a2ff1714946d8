// Memory-image files as they come from disk: any text is split, recognised and
// read into an image without harm, and an image read has the size asked for;
// an image written as Intel HEX or as S-records reads back to itself.

#include "FuzzInput.h"
#include "codec/MemoryFiles.h"

namespace mf = dyntag::memfile;

namespace {

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

void ReadsBack(const QByteArray& text, const char* fileName, const QByteArray& image, mf::Kind kind)
{
    const mf::Lines lines = mf::SplitLines(text);
    const auto recognised = mf::Recognise(lines, QString::fromLatin1(fileName));
    TWFUZZ_CHECK(recognised && recognised->kind == kind, text.toStdString());
    const auto back = mf::ImageFromText(lines, *recognised, image.size());
    TWFUZZ_CHECK(back && *back == image, text.toStdString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const int high = in.byte();
    const qsizetype imageSize = (high << 8 | in.byte()) & 0x1FFF;
    const std::string name = in.chunk();
    const QByteArray rest = Bytes(in.rest());

    if (mode & 1) {
        // The text as a file of that name.
        const mf::Lines lines = mf::SplitLines(rest);
        const QString fileName = twfuzz::Latin1(name);
        if (const auto kind = mf::Recognise(lines, fileName)) {
            if (kind->kind == mf::Kind::IntelHex || kind->kind == mf::Kind::SRecord) {
                if (const auto image = mf::ImageFromText(lines, *kind, imageSize))
                    TWFUZZ_CHECK(image->size() == imageSize, rest.toStdString());
                mf::FindSRecordData(lines, kind->addressBytes);
            }
        }
        for (const QByteArray& line : lines) {
            mf::ParseHexRecord(line);
            mf::ParseSRecord(line, 2 + mode % 3);
            mf::HexField(line);
            mf::HexBytes(line);
        }
        return 0;
    }

    // The rest as an image of whole blocks, written and read back.
    QByteArray image = rest.left(rest.size() / mf::kBlockBytes * mf::kBlockBytes);
    if (image.isEmpty())
        return 0;
    ReadsBack(mf::WriteIntelHex(image), "image.hex", image, mf::Kind::IntelHex);
    const int addressBytes = 2 + (mode >> 1) % 3;
    ReadsBack(mf::WriteSRecords(image, addressBytes), "image.s19", image, mf::Kind::SRecord);
    return 0;
}
