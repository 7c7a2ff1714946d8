/*
 * Supplies the fixed entries that the composer panel loads into its URI prefix, vCard title, MIME
 * type and UUID example lists. Each call builds a new list, so a caller may change its copy
 * without touching the others.
 */
#include "widgets/composer/ComposerLists.h"

#include "codec/UriIdentifierCodes.h"

namespace ndef {

QStringList UriPrefixListEntries()
{
    // The first entry is one blank rather than an empty string, and it keeps code 00 at position
    // 0. Without it each prefix would stand one place too early.
    QStringList entries{QStringLiteral(" ")};  // code 00: no prefix
    // The upper bound is included: codes 1 to 0x23 give 35 prefixes, 36 entries with the blank.
    for (int code = 1; code <= 0x23; ++code)
        entries << UriPrefixOfCode(code);
    return entries;
}

// Suggestions for an editable box, so a title outside this list can still be typed. The leading
// blank is the entry for no title.
QStringList VcardTitleEntries()
{
    return {" ", "Dr.", "Miss", "Mr.", "Mrs.", "Ms.", "Prof."};
}

// The chosen text is handed to the MIME encoder as the record's type, so an entry is data as well
// as a label: changing its spelling changes the type that is passed on.
QStringList MimeTypeEntries()
{
    return {"application/cv-launcher/", "application/acad", "application/applefile", "application/astound",
            "application/dsptype", "application/dxf", "application/futuresplash", "application/gzip",
            "application/listenup", "application/mac-binhex40", "application/mbedlet", "application/mif",
            "application/msexcel", "application/mshelp", "application/mspowerpoint", "application/msword",
            "application/octet-stream", "application/oda", "application/pdf", "application/postscrit",
            "application/rtc", "application/rtf", "application/studiom", "application/toolbooh",
            "application/xhtml+xml", "application/xml", "application/x-bcpio", "application/x-compress",
            "application/x-cpio", "application/x-csh", "application/x-director", "application/x-dvi",
            "application/x-envoy", "application/x-gtar", "application/x-hdf", "application/x-httpd-php",
            "application/x-javascript", "application/x-latex", "application/x-macbinary", "application/x-mif",
            "application/x-netcdf", "application/x-nschat", "application/x-sh", "application/x-shar",
            "application/x-sprite", "application/x-stuffit", "application/x-supercard", "application/x-sv4cpio",
            "application/x-sv4crc", "application/x-tar", "image/cis-cod", "image/cmu-raster", "image/fif",
            "image/gif", "image/jef", "image/jpeg", "image/png", "image/tiff", "image/vasa", "image/vnd.wap.wbmp",
            "image/x-freehand", "image/x-icon", "image/x-portable-anymap", "image/x-portable-bitmap",
            "image/x-portable-graymap", "image/x-portable-pixmap", "image/x-rgb", "image/x-windowdump",
            "image/x-xbitmap", "image/x-xpixmap", "message/external-body", "message/http", "message/news",
            "message/partial", "message/rfc822", "text/css", "text/html", "text/javascript", "text/plain",
            "text/richtext", "text/rtf", "text/tab-separated-values", "text/vnd.wap.wml",
            "text/vnd.wap.wmlscript", "text/xml", "text/x-select", "text/x-sgml", "text/x-speech",
            "text/x-vcard", "text/xvcal", "video/mpeg", "video/quicktime", "video/vnd.vivo", "video/x-msvideo"};
}

// The first and last entries are a caption and an ellipsis, not UUIDs. The panel builds its record
// from the two UUID boxes, so these lines serve as a reference to read from.
QStringList UuidExampleEntries()
{
    return {"Example of existing UUID",
            "0x1101 : Serial Port Profile (SPP)",
            "0x1106 : File Transfer Profile (FTP)",
            "0x1108 : Headset Profile (HSP)",
            "0x110A : Advanced Audio Distribution Profile (A2DP)",
            "0x110B : Advanced Audio Distribution Profile (A2DP)",
            "0x110D : Advanced Audio Distribution Profile (A2DP)",
            "0x1118 : Direct Printing Profile (DPP)",
            "0x1124 : Human Interface Device (HID)",
            " ... "};
}

} // namespace ndef
