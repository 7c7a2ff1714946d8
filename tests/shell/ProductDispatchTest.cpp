// The product dispatch: caption to key, the products file, geometry, the
// windows it closes and opens, and the records it refuses.

#include "TestFiles.h"
#include "ShellWindowFixture.h"

#include <QCloseEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "shell/Busy.h"
#include "shell/UsageFiles.h"
#include "shell/Wait.h"

using tw::ProductKeyFromCaption;

namespace {

// Sets the three values the geometry cases vary; the other fields of the product keep their
// defaults.
tw::Product MakeProduct(const QString& ref, int density, int page)
{
    tw::Product p;
    p.Reference = ref;
    p.Density = density;
    p.PageSize = page;
    return p;
}

// Puts a products file into a temporary folder that is deleted together with the object. The
// object must therefore stay alive for as long as its path is in use, for instance after it was
// given to SetProductsFile.
class ProductFile {
public:
    explicit ProductFile(const QString& text)
    {
        path_ = dir_.path() + "/QA70NX_products.ini";
        // EXPECT and not ASSERT, because a fatal assertion returns from its function with a value,
        // which a constructor does not allow.
        EXPECT_TRUE(WriteFileBytes(path_, text.toUtf8()));
    }
    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace

TEST(ProductKey, FromMenuCaptions)
{
    struct Case { const char* caption; const char* key; };
    // Most captions give their first word, cut at the blank, so "VX40GP16K (PLIX16K)" becomes
    // "VX40GP16K". After "NFC" the second word must be "Type" and the third completes the key, as
    // in "Type_5"; otherwise the key is empty. The password and GPO captions have keys of their
    // own.
    const Case cases[] = {
        {"NFC Type 5 - NDEF Message user interface", "Type_5"},
        {"NFC Type 4A - NDEF Message user interface", "Type_4A"},
        {"NFC Forum tags", ""},
        {"NFC", ""},
        {"VX40GP16K (PLIX16K)", "VX40GP16K"},
        {"VX40GP02KB-P", "VX40GP02KB-P"},
        {"ISO14443-B NFC commands", "ISO14443-B"},
        {"ISO14443-B Cards commands", "ISO14443-B"},
        {"Vicinity Tags - NDEF Message user interface", "Vicinity"},
        {"Password management for ZT52B && PLIX products", "PasswordForZT52B"},
        {"GPO management for ZT52B && PLIX products", "GpoForZT52B"},
        {" VLO1K", ""},   // split at every blank: the first word is empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductKeyFromCaption(c.caption), c.key) << c.caption;
}

TEST(ProductGeometry, ByReference)
{
    struct Case { const char* ref; int density, page; int bytes, block, lastByte, lastPage; };
    // The memory is Density times 128 bytes: VLO2K has 2 * 128 = 256, so the last byte is 255 and
    // the last page 256 / 4 - 1 = 63. The references with 64 or 512 in bytes or bits have 64 bytes
    // whatever the Density, as BRV512 shows with a Density of 9. For VX40GQ-PRIME the block is 4
    // bytes although the page is 2, and the last page counts 2-byte pages: 128 / 2 - 1 = 63.
    const Case cases[] = {
        {"VLO2K", 2, 4, 256, 4, 255, 63},
        {"VLO64", 0, 1, 64, 1, 63, 63},
        {"VX40GM512", 0, 4, 64, 4, 63, 15},
        {"PLIX512L", 0, 4, 64, 4, 63, 15},   // the products file says Density 0
        {"VX40GP512B", 0, 4, 64, 4, 63, 15},
        {"BRV512", 9, 4, 64, 4, 63, 15},
        {"PICOPASS", 16, 8, 2048, 8, 2047, 255},
        {"VX40GR64K", 64, 4, 8192, 4, 8191, 2047},
        {"VX40GQ-PRIME", 1, 2, 128, 4, 127, 63},
    };
    for (const Case& c : cases) {
        tw::ProductGeometry g;
        QString problem;
        ASSERT_TRUE(tw::ComputeGeometry(MakeProduct(c.ref, c.density, c.page), &g, &problem)) << c.ref;
        EXPECT_EQ(g.memorySizeBytes, c.bytes) << c.ref;
        EXPECT_EQ(g.blockSizeBytes, c.block) << c.ref;
        EXPECT_EQ(g.lastByteAddress, c.lastByte) << c.ref;
        EXPECT_EQ(g.lastPageIndex, c.lastPage) << c.ref;
    }
    struct Bad { const char* ref; int density, page; const char* says; };
    // A page size of zero could not divide the memory into pages; the other rows are a negative
    // density and two very large values. Each must be refused, not calculated.
    const Bad bad[] = {
        {"VLO2K", 2, 0, "PageSize of 0"},
        {"VLO2K", 2097152, 4, "Density of 2097152"},
        {"VLO2K", -1, 4, "Density of -1"},
        {"PICOPASS", 0, 8388608, "PageSize of 8388608"},
    };
    for (const Bad& b : bad) {
        tw::ProductGeometry g;
        QString problem;
        EXPECT_FALSE(tw::ComputeGeometry(MakeProduct(b.ref, b.density, b.page), &g, &problem)) << b.says;
        // The message has to name the field with its value and also the product, so that the user
        // can find the record in the file.
        EXPECT_TRUE(problem.contains(b.says)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(b.ref)) << problem.toStdString();
    }
}

TEST(ProductsFile, RecordsAreReadWithQuotesAndLineEndsAndTheFirstMatchWins)
{
    // The file puts several rules to the test at once: the first line is skipped even with a comma
    // inside its quotes, blanks after a comma and empty lines do no harm, and fields may come with
    // or without quotes. The last line ends with LF alone.
    ProductFile file("\"header, with a comma\"\r\n"
                     "\"VLO2K\", 2, 4, 1, 1, \"NORMAL\", 0\r\n"
                     "\r\n"
                     "VLO2K,64,4,2,2,X,0\r\n"
                     "\"vlo1k\",1,4,1,1,\"\",0\n");
    auto r = tw::FindProductRecord(file.path(), "VLO2K");
    ASSERT_EQ(r.status, tw::ProductLookup::Status::Found);
    // The second VLO2K record has a Density of 64, so the 2 shows that the search stopped at the
    // first match.
    EXPECT_EQ(r.product.Density, 2);
    EXPECT_EQ(r.product.TestMode, "NORMAL");
    // The file has "vlo1k" in small letters, so finding no record shows that references are
    // compared with regard to case.
    EXPECT_EQ(tw::FindProductRecord(file.path(), "VLO1K").status, tw::ProductLookup::Status::NoRecord);
    // The added letter makes a path that does not exist. A missing file has its own status, apart
    // from a file without the record.
    EXPECT_EQ(tw::FindProductRecord(file.path() + "x", "VLO2K").status, tw::ProductLookup::Status::Missing);

    struct Bad { const char* text; const char* key; const char* says; };
    // A record has seven fields, and its numbers must be plain decimal: "two" and "0x10" are both
    // refused. In each text the leading "h" is the header line, which is skipped.
    const Bad bad[] = {
        {"h\nVLO2K,2,4,1,1,N\n", "VLO2K", "ends after 6 of its 7 fields"},
        {"h\nVLO2K,two,4,1,1,N,0\n", "VLO2K", "Density 'two'"},
        {"h\nVLO2K,2,4,1,1,N,0x10\n", "VLO2K", "Address '0x10'"},
        // A broken record before the one asked for shifts everything after it.
        {"h\nVLO1K,1,4,1\nVLO2K,2,4,1,1,N,0\n", "VLO2K", "'VLO1K'"},
    };
    for (const Bad& b : bad) {
        ProductFile f(b.text);
        auto r2 = tw::FindProductRecord(f.path(), b.key);
        EXPECT_EQ(r2.status, tw::ProductLookup::Status::Invalid) << b.text;
        EXPECT_TRUE(r2.problem.contains(b.says)) << r2.problem.toStdString();
    }
}

TEST(ProductsFile, ShippedFileServesEveryProductWindow)
{
    const QString path = tw::ProgramFolder() + "/QA70NX_products.ini";
    ASSERT_TRUE(QFile::exists(path));
    // Each key has to pass three steps: a record in the shipped file, a geometry that can be
    // calculated, and a window that serves it. A product added to the menus needs all three.
    const QStringList keys = {
        "Type_5", "Vicinity", "VLO1K", "VLO2K", "VLOQ2K", "VLOQ16KE", "VLOQ64K", "ZT52A04E", "ZT52A16E",
        "ZT52A64", "ZT52A64E", "VX40GM512", "VX40GM02K", "VX40GM16K", "VX40GM64K", "VX40GR04K",
        "VX40GR16K", "VX40GR64K", "VX40GR64K_cut1.1", "VX40GR02K-W1", "VX40GR02K-W2", "PICOPASS",
        "Type_4B", "ISO14443-B", "BRN512", "VX40GQ512-AC", "BRV512", "VX40GQ512-AT", "BRN2K",
        "VX40GQ02K", "BRN4K", "VX40GQ04K", "BRNQ4K", "VX40GQ-PRIME", "Type_2A", "Type_4A",
        "ISO14443-A", "TOPAZ", "ZT52B02", "ZT52B04", "ZT52B16", "ZT52B64", "PLIX2K-D", "PLIX16K",
        "PLIX64K", "VX40GP16K", "VX40GP64K", "PLIX512L", "PLIX2KL", "PLIX2KL-D", "PLIX2KL-P",
        "VX40GP512", "VX40GP02K", "VX40GP02K-D", "VX40GP02K-P", "VX40GP512B", "VX40GP02KB",
        "VX40GP02KB-D", "VX40GP02KB-P", "PasswordForZT52B", "GpoForZT52B", "ISO18092", "Type_3"};
    for (const QString& key : keys) {
        const auto r = tw::FindProductRecord(path, key);
        // Fatal, because without a record there is no product for the geometry below.
        ASSERT_EQ(r.status, tw::ProductLookup::Status::Found) << key.toStdString() << " " << r.problem.toStdString();
        tw::ProductGeometry g;
        QString problem;
        EXPECT_TRUE(tw::ComputeGeometry(r.product, &g, &problem)) << problem.toStdString();
        EXPECT_FALSE(tw::WindowForProduct(key).window.isEmpty()) << key.toStdString();
    }
    // The geometry the products imply.
    auto bytes = [&](const char* key) {
        tw::ProductGeometry g;
        QString problem;
        // The result is not checked here, since the loop above has already calculated the geometry
        // for the keys used below.
        tw::ComputeGeometry(tw::FindProductRecord(path, key).product, &g, &problem);
        // The conversion to int makes both members int, so that the pair has the same type as the
        // pairs it is compared with.
        return std::pair{g.memorySizeBytes, int(g.blockSizeBytes)};
    };
    EXPECT_EQ(bytes("VLO1K"), (std::pair{128, 4}));
    EXPECT_EQ(bytes("VLOQ64K"), (std::pair{8192, 4}));
    EXPECT_EQ(bytes("PICOPASS"), (std::pair{2048, 8}));
    EXPECT_EQ(bytes("BRN512"), (std::pair{64, 4}));
}

class Dispatch : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        StandInsForAll();
        Start();
    }
};

TEST_F(Dispatch, OpensTheTypeFourWindowAfterClosingTheCompetingWindows)
{
    const QStringList kept = {tw::win::ConsoleQA70NX, tw::win::Script, tw::win::DemoKitTools,
                              tw::win::MementoFile, tw::win::TagEmulationDemo, tw::win::ZT52B_Password,
                              tw::win::ZT52B_Gpo, tw::win::ScriptHelp};
    for (const QString& name : tw::WindowsClosedByProductOpening() + kept + QStringList{tw::win::About})
        tw::Windows().open(name);
    // Kept to tell the old window from the new one, since the product chosen below is served by a
    // window of the same name.
    QWidget* oldZT52B = tw::Windows().find(tw::win::ZT52B);

    main->mnuISO14443Aproduct[12]->trigger();   // "VX40GP16K (PLIX16K)"

    // The ZT52B window is left out because it is closed and then opened again for the new product;
    // the pointer comparison further down covers it.
    for (const QString& name : tw::WindowsClosedByProductOpening() + QStringList{tw::win::About})
        if (name != tw::win::ZT52B) {
            EXPECT_EQ(tw::Windows().find(name), nullptr) << name.toStdString();
        }
    for (const QString& name : kept)
        EXPECT_NE(tw::Windows().find(name), nullptr) << name.toStdString();
    QWidget* w = tw::Windows().find(tw::win::ZT52B);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, oldZT52B);
    EXPECT_EQ(w->windowTitle(), "   frmQA70NX_ZT52B  VX40GP16K");
    EXPECT_EQ(tw::App().gProduct.Reference, "VX40GP16K");
    // 16 * 128 gives 2048 bytes, and in pages of 4 bytes the last index is 2048 / 4 - 1 = 511.
    EXPECT_EQ(tw::App().gMemorySizeBytes, 16 * 128);
    EXPECT_EQ(tw::App().gLastPageIndex, 16 * 128 / 4 - 1);
    // Fixes the length of the list: the loops above take their names from it and would not notice
    // an entry that was added or lost.
    EXPECT_EQ(tw::WindowsClosedByProductOpening().size(), 24);
}

TEST_F(Dispatch, CaptionsAndReferencesPerRow)
{
    struct Case { const char* caption; QString window; const char* title; const char* reference; };
    // Both ISO14443-B captions have the same key and find the same record; the second word then
    // decides whether the reference becomes "ISO14443-B_NFC" or stays "ISO14443-B". VX40GM16K is
    // served by the VX40GR window under a title of its own.
    const Case cases[] = {
        {"NFC Type 4A - NDEF Message user interface", tw::win::NdefType4A,
         "   frmQA70NX_NDEFmessage_Type4A  ", "Type_4A"},
        {"ISO14443-B NFC commands", tw::win::ISO14443B_NFC, "   frmQA70NX_ISO14443B_NFC_UI  ", "ISO14443-B_NFC"},
        {"ISO14443-B Cards commands", tw::win::ISO14443B_NFC, "   frmQA70NX_ISO14443B_NFC_UI  ", "ISO14443-B"},
        {"ISO14443-A Cards commands", tw::win::ISO14443A, "   frmQA70NX_ISO14443A_UI  ISO14443-A", "ISO14443-A"},
        {"VX40GM16K", tw::win::VX40GR, "VX40GM user interface VX40GM16K", "VX40GM16K"},
        {"VX40GR64K_cut1.1", tw::win::VX40GR_REVA, "   frmQA70NX_VX40GR_REVA_UI  VX40GR64K_cut1.1",
         "VX40GR64K_cut1.1"},
        {"VX40GP02KB-P", tw::win::ZT52B, "   frmQA70NX_ZT52B  VX40GP02KB-P", "VX40GP02KB-P"},
        {"GPO management for ZT52B && PLIX products", tw::win::ZT52B_Gpo,
         "   frmQA70NX_ZT52B_GpoManagement  GpoForZT52B", "GpoForZT52B"},
        {"GPO management for ZT52B && PLIX products", tw::win::ZT52B_Gpo,
         "   frmQA70NX_ZT52B_GpoManagement  GpoForZT52B", "GpoForZT52B"},   // fresh, one reference
        {"PICOPASS", tw::win::PicoPass, "   frmQA70NX_PicoPass_UI  PICOPASS", "PICOPASS"},
    };
    // The rows run one after the other in the same program, so each opening also has to replace
    // what the previous row left open.
    for (const Case& c : cases) {
        tw::OpenProductWindow(c.caption);
        QWidget* w = tw::Windows().find(c.window);
        ASSERT_NE(w, nullptr) << c.caption;
        EXPECT_EQ(w->windowTitle(), c.title) << c.caption;
        EXPECT_EQ(tw::App().gProduct.Reference, c.reference) << c.caption;
    }
    // These are the values of the last row: PICOPASS has 16 * 128 = 2048 bytes in blocks of 8. A
    // row added after it would change them.
    EXPECT_EQ(tw::App().gMemorySizeBytes, 2048);
    EXPECT_EQ(tw::App().gBlockSizeBytes, 8);
}

TEST_F(Dispatch, UnusableRecordsAreReportedAndChangeNothing)
{
    // Gives the refusals below a state to preserve: product VLO2K with 256 bytes and last page 63,
    // shown in an open window.
    tw::OpenProductWindow("VLO2K");
    QWidget* iso = tw::Windows().find(tw::win::ISO15693);
    ASSERT_NE(iso, nullptr);
    // Left open so that the loop can see that a refusal closes no window.
    tw::Windows().open(tw::win::CrcCalculation);

    struct Case { const char* file; const char* says; };
    // The records fail in different ways: a page size the geometry cannot use, a missing field, a
    // number with a letter, and a file with nothing after its header.
    const Case cases[] = {
        {"h\nVLOQ64K,64,0,2,2,N,0\n", "'VLOQ64K' has a PageSize of 0"},
        {"h\nVLOQ64K,64,4,2,2,N\n", "'VLOQ64K' ends after 6"},
        {"h\nVLOQ64K,64k,4,2,2,N,0\n", "'VLOQ64K' has Density '64k'"},
        {"\"header only\"\n", "the file holds no product"},
    };
    for (const Case& c : cases) {
        ProductFile file(c.file);
        tw::SetProductsFile(file.path());
        dialogs.clear();
        main->mnuISO15693TagsProduct[4]->trigger();   // "VLOQ64K"
        // Fatal, because the next line reads the first message; it also makes sure that one choice
        // gives one message.
        ASSERT_EQ(dialogs.messages().size(), 1) << c.says;
        EXPECT_TRUE(dialogs.messages()[0].contains(c.says)) << dialogs.messages()[0].toStdString();
        EXPECT_EQ(dialogs.last()->title, "DEMO BOARD");
        EXPECT_EQ(tw::App().gProduct.Reference, "VLO2K");
        EXPECT_EQ(tw::App().gMemorySizeBytes, 256);
        EXPECT_EQ(tw::App().gLastPageIndex, 63);
        // The same pointer means the window was neither closed nor opened again, so the record is
        // judged before any window is touched.
        EXPECT_EQ(tw::Windows().find(tw::win::ISO15693), iso);
        EXPECT_NE(tw::Windows().find(tw::win::CrcCalculation), nullptr);
    }

    tw::SetProductsFile(tw::ProgramFolder() + "/no_such_products.ini");
    dialogs.clear();
    main->mnuISO15693TagsProduct[4]->trigger();
    // The message has the fixed name of the products file and not the path that was set.
    EXPECT_EQ(dialogs.messages(), QStringList{"File 'QA70NX_products.ini' is missing"});
    EXPECT_EQ(tw::App().gProduct.Reference, "VLO2K");
    EXPECT_EQ(tw::Windows().find(tw::win::ISO15693), iso);

    // A key without a record: nothing at all.
    ProductFile other("h\nVLO1K,1,4,1,1,N,0\n");
    tw::SetProductsFile(other.path());
    dialogs.clear();
    tw::OpenProductWindow("VLOQ64K");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(tw::Windows().find(tw::win::ISO15693), iso);
}

TEST_F(Dispatch, KeyNoWindowServesEndsTheProgramInOrder)
{
    // VLO64 has a complete record with a usable geometry, 64 bytes in pages of 1, so the missing
    // window is the one reason left for the failure.
    ProductFile file("h\nVLO64,0,1,1,1,N,0\nISO14443-A,1,4,1,1,N,0\n");
    tw::SetProductsFile(file.path());
    // Leaves just the calls made while the program ends for the comparison below.
    sim.ClearTrace();
    tw::OpenProductWindow("VLO64");
    EXPECT_EQ(dialogs.messages(), QStringList{"Error found in file 'QA70NX_Products.ini'"});
    EXPECT_EQ(dialogs.last()->title, "QA70NX_Development_Software");
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(main->terminated());
    // The same two calls as when the main window is closed: ending because of an error still
    // resets the link to the reader.
    EXPECT_EQ(Calls(), (QStringList{"ResetSPI", "Echo"}));
    // The product was never taken over, although its record was found.
    EXPECT_TRUE(tw::App().gProduct.Reference.isEmpty());
}

TEST_F(Dispatch, IsoAWithoutCardsEndsTheProgramInOrder)
{
    // The second word is neither "Cards" nor "NFC", the two that lead to a window in the table of
    // captions above.
    for (const char* caption : {"ISO14443-A Tags", "ISO14443-B Tags"}) {
        // The framework has already run SetUp for this test, so TearDown comes first. This keeps
        // the two paired and gives each caption a program that has not yet ended.
        TearDown();
        SetUp();
        tw::OpenProductWindow(caption);
        EXPECT_EQ(ended, 1) << caption;
        EXPECT_TRUE(dialogs.messages().isEmpty()) << caption;   // no message
        EXPECT_EQ(tw::Windows().find(tw::win::ISO14443A), nullptr) << caption;
        EXPECT_EQ(tw::Windows().find(tw::win::ISO14443B_NFC), nullptr) << caption;
    }
}

TEST_F(Dispatch, CaptionWithoutTheWordsReadIsReportedAndChangesNothing)
{
    // Each key these captions could give has a record, even the empty one. A refusal below
    // therefore comes from the missing words and not from a failed search.
    ProductFile file("h\n,1,4,1,1,N,0\nISO14443-A,1,4,1,1,N,0\nISO14443-B,4,4,1,1,N,0\n");
    tw::SetProductsFile(file.path());
    tw::Windows().open(tw::win::CrcCalculation);
    // "NFC" lacks its second word and "NFC Type" its third; the ISO captions lack the word that
    // chooses between their windows.
    for (const char* caption : {"NFC", "NFC Type", "ISO14443-A", "ISO14443-B"}) {
        dialogs.clear();
        tw::OpenProductWindow(caption);
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral("The menu caption '%1' is too short to name a product").arg(caption)})
            << caption;
        EXPECT_EQ(dialogs.last()->title, "DEMO BOARD") << caption;
        // Unlike the captions of the previous test, one that is too short leaves the program
        // running.
        EXPECT_EQ(ended, 0) << caption;
        EXPECT_TRUE(tw::App().gProduct.Reference.isEmpty()) << caption;
        EXPECT_NE(tw::Windows().find(tw::win::CrcCalculation), nullptr) << caption;
    }
    // "NFC" and a second word other than "Type" is the empty key, which the
    // record with an empty Reference serves: no window does, so the program ends.
    dialogs.clear();
    tw::OpenProductWindow("NFC Forum");
    EXPECT_EQ(dialogs.messages(), QStringList{"Error found in file 'QA70NX_Products.ini'"});
    EXPECT_EQ(ended, 1);
}

TEST_F(Dispatch, WindowNotAvailableYetChangesNothing)
{
    tw::Windows().registerWindow(tw::win::VX40GM, nullptr);
    tw::OpenProductWindow("VX40GM512");
    EXPECT_EQ(dialogs.messages(), QStringList{"The window 'VX40GM512' is not available yet."});
    EXPECT_TRUE(tw::App().gProduct.Reference.isEmpty());
    // Still the start value, so the check for a window comes before the geometry is stored.
    EXPECT_EQ(tw::App().gMemorySizeBytes, 0);
}

namespace {

// A stand-in for a reader window that refuses to close while its command runs
// and closes once it has ended, as the ISO15693 window does.
class RunningStandIn : public QWidget, public tw::HoldsCloseWhileRunning {
public:
    // The title ends in two blanks, and the dispatch puts the reference after them: "
    // frmQA70NX_ISO15693_UI  " becomes "   frmQA70NX_ISO15693_UI  VLO1K".
    explicit RunningStandIn(const QString& name) { setWindowTitle(QStringLiteral("   %1  ").arg(name)); }
    bool commandRunning() const override { return busy.busy(); }

    // Acts as a command that is still waiting when the user chooses something else. The callback
    // is queued and runs from the event loop during the wait, so it meets a busy window; the guard
    // ends the busy state when the method returns.
    void RunCommand(const std::function<void()>& duringWait)
    {
        tw::BusyGuard run(busy);
        // Must be queued before the wait. Called directly, the callback would run outside the
        // event loop, unlike a real click.
        QTimer::singleShot(0, duringWait);
        tw::WaitYields(1000);
        finished = true;
    }

    tw::BusyState busy;
    bool finished = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A close event is accepted unless ignored, so an idle window closes normally and a busy
        // one stays open.
        if (busy.busy())
            event->ignore();
    }
};

} // namespace

TEST_F(Dispatch, ChoosingWhileAWindowRunsACommandOnlySaysItMustEndFirst)
{
    tw::Windows().registerWindow(tw::win::ISO15693, [] { return new RunningStandIn(tw::win::ISO15693); });
    main->mnuISO15693TagsProduct[1]->trigger();   // "VLO2K"
    // The cast is valid because the maker registered above returns this class and nothing else is
    // registered under the name in between.
    auto* iso = static_cast<RunningStandIn*>(tw::Windows().find(tw::win::ISO15693));
    ASSERT_NE(iso, nullptr);
    const QString title = iso->windowTitle();
    tw::Windows().open(tw::win::ZT52B);
    tw::Windows().open(tw::win::AutoDetect);

    // The cases cover both ways of opening a window, by product and by tool item, since each has
    // to ask for the running command first.
    struct Case {
        const char* name;
        QAction* item;
        QString wouldOpen;
    };
    const Case cases[] = {
        {"the same window, another product", main->mnuISO15693TagsProduct[0], tw::win::ISO15693},   // "VLO1K"
        {"another product window", main->mnuISO14443Aproduct[12], tw::win::ZT52B},
        {"a tool", main->mnuShowScriptTool, tw::win::Script},
        {"another tool", main->mnuShowTagDetectionTool, tw::win::TagDetection},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        // Null for a tool that is not open, so the comparison after the command covers both cases:
        // an open window was not replaced and a closed one was not opened.
        QWidget* before = tw::Windows().find(c.wouldOpen);
        c.item->setVisible(true);
        c.item->setEnabled(true);
        // The references captured here stay valid, because the callback runs before RunCommand
        // returns.
        iso->RunCommand([&] { c.item->trigger(); });
        EXPECT_TRUE(iso->finished) << c.name;
        // Compares the whole list, so a second message or a question about closing would fail too.
        // The title is trimmed because the message has it without the blanks around it.
        EXPECT_EQ(dialogs.messages(),
                  QStringList{"The command running in '" + title.trimmed() + "' must end first."})
            << c.name;
        // Nothing else changed: the running window, its product, the other windows.
        EXPECT_EQ(tw::Windows().find(tw::win::ISO15693), iso) << c.name;
        EXPECT_EQ(iso->windowTitle(), title) << c.name;
        EXPECT_EQ(tw::App().gProduct.Reference, "VLO2K") << c.name;
        EXPECT_EQ(tw::Windows().find(c.wouldOpen), before) << c.name;
        EXPECT_NE(tw::Windows().find(tw::win::AutoDetect), nullptr) << c.name;
    }
    // Once the command has ended the choice goes through.
    dialogs.clear();
    // This choice closes the old window, so iso must not be used from here on.
    main->mnuISO15693TagsProduct[0]->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    QWidget* fresh = tw::Windows().find(tw::win::ISO15693);
    ASSERT_NE(fresh, nullptr);
    // The fresh window has one reference in its title, VLO1K, and nothing left of VLO2K.
    EXPECT_EQ(fresh->windowTitle(), "   frmQA70NX_ISO15693_UI  VLO1K");
    EXPECT_EQ(tw::App().gProduct.Reference, "VLO1K");
}
