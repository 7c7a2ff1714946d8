// The 21 type-4A references open the tag window from the " ISO14443-A " menu
// (the hidden items through the dispatch), whole at its load size.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "ScreenPicture.h"
#include "shell/ProductDispatch.h"
#include "shell/ShellWindowFixture.h"
#include "type4a/Register.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"

namespace {

class Type4aMenus : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        registerType4aWindows(tw::Windows());
        StartOnScreen(1);  // QB70NX
    }

    QAction* Item(const QString& caption) const { return MenuItem(main->mnuISO14443Aproduct, caption); }
};

struct Reference {
    const char* caption;     // the menu item
    const char* reference;   // Product.Reference
    bool hidden;             // a hidden item: reached through the dispatch
};

const Reference kReferences[] = {
    {"ZT52B02", "ZT52B02", false},         {"ZT52B04", "ZT52B04", false},
    {"ZT52B16", "ZT52B16", false},         {"ZT52B64", "ZT52B64", false},
    {"PLIX2K-D", "PLIX2K-D", false},       {"PLIX16K", "PLIX16K", true},
    {"PLIX64K", "PLIX64K", true},          {"VX40GP16K (PLIX16K)", "VX40GP16K", false},
    {"VX40GP64K (PLIX64K)", "VX40GP64K", false}, {"PLIX512L", "PLIX512L", true},
    {"PLIX2KL", "PLIX2KL", true},          {"PLIX2KL-P", "PLIX2KL-P", true},
    {"PLIX2KL-D", "PLIX2KL-D", true},      {"VX40GP512 (PLIX512L)", "VX40GP512", false},
    {"VX40GP02K (PLIX2KL)", "VX40GP02K", false}, {"VX40GP02K-D (PLIX2KL-D)", "VX40GP02K-D", false},
    {"VX40GP02K-P (PLIX2KL-P)", "VX40GP02K-P", false}, {"VX40GP512B", "VX40GP512B", false},
    {"VX40GP02KB", "VX40GP02KB", false},   {"VX40GP02KB-D", "VX40GP02KB-D", false},
    {"VX40GP02KB-P", "VX40GP02KB-P", false},
};

}  // namespace

TEST_F(Type4aMenus, EveryTypeFourReferenceOpensTheTagWindowWithItsProduct)
{
    for (const Reference& r : kReferences) {
        if (r.hidden) {
            tw::OpenProductWindow(QString::fromLatin1(r.caption));
        } else {
            QAction* item = Item(QString::fromLatin1(r.caption));
            ASSERT_NE(item, nullptr) << r.caption;
            item->trigger();
        }
        auto* w = qobject_cast<frmQA70NX_ZT52B_UI*>(tw::Windows().find(tw::win::ZT52B));
        ASSERT_NE(w, nullptr) << r.caption;
        EXPECT_EQ(tw::App().gProduct.Reference, r.reference);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(frmQA70NX_ZT52B_UI::kDesignCaption) + r.reference);
        EXPECT_EQ(w->lbl_title_ISO14443A->text(), QString::fromLatin1(r.reference) + " : ISO14443-A user interface");
        EXPECT_GE(tw::App().gLastPageIndex, 0) << r.reference;
        ExpectWhole(w, QSize(14220 / 15, 10440 / 15));
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
}

TEST_F(Type4aMenus, TheNfcPaneWidensTheWindowAndTheIso14443APaneNarrowsItAgain)
{
    Item("ZT52B64")->trigger();
    auto* w = qobject_cast<frmQA70NX_ZT52B_UI*>(tw::Windows().find(tw::win::ZT52B));
    ASSERT_NE(w, nullptr);
    SavePicture(*w, "frmQA70NX_ZT52B");
    w->cmdShowWindows[1]->click();
    EXPECT_EQ(w->width(), 17865 / 15);
    w->cmdShowWindows[2]->click();
    SavePicture(*w, "frmQA70NX_ZT52B_nfc_log");
    w->cmdShowWindows[0]->click();
    ExpectWhole(w, QSize(14220 / 15, 10440 / 15));
}
