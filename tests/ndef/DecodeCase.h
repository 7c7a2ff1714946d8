#pragma once

// A case of the decoder's listing: a message, the listing it gives and where
// the decoding stops, and how many record headers it counted where the case is
// about them.

#include <gtest/gtest.h>

#include <QString>

#include "codec/NdefDecoder.h"

struct DecodeCase {
    const char* name;
    QString hex;
    QString listing;
    ndef::DecodeStop stop;
    int records = -1;  // headers counted, where the case is about them
};

// Decodes the case's message in the given form and checks what the case expects.
inline void ExpectListing(const DecodeCase& c, ndef::ListingForm form = ndef::ListingForm::Standard)
{
    const ndef::DecodeResult r = ndef::DecodeNdefMessage(c.hex, form);
    EXPECT_EQ(r.listing.toStdString(), c.listing.toStdString());
    EXPECT_EQ(int(r.stop), int(c.stop));
    if (c.records >= 0) {
        EXPECT_EQ(r.records, c.records);
    }
}
