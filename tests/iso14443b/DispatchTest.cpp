// Opening the two windows from their menu items through the product dispatch.
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTableWidget>

#include "ScreenPicture.h"
#include "iso14443b/Register.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "shell/AccessCodeDialog.h"
#include "shell/ShellWindowFixture.h"

namespace {

// Fixture whose tests start from the main window: the ISO14443-B windows are registered with the
// dispatch, the main window is started, and a test then triggers a menu item and looks the opened
// window up by its id.
class Iso14443bMenus : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        registerIso14443bWindows(tw::Windows());
        StartOnScreen(1);  // QB70NX
    }

    // The caption is looked up in the ISO14443-B product menu; the first test compares the result
    // with nullptr before it triggers the item, so that a renamed caption fails with the product's
    // name.
    QAction* Item(const QString& caption) const { return MenuItem(main->mnuISO14443Bproduct, caption); }

    // The window opens whole at its load size.
    static void ExpectLoadSize(QWidget* w)
    {
        SavePicture(*w, w->objectName());
        ExpectWhole(w, QSize(912, 676));
    }
};

} // namespace

TEST_F(Iso14443bMenus, TheNineShortRangeItemsOpenTheShortRangeWindowWithTheirProduct)
{
    for (const char* product : {"BRN512", "BRV512", "BRN2K", "BRN4K", "BRNQ4K", "VX40GQ512-AC", "VX40GQ512-AT",
                                "VX40GQ02K", "VX40GQ04K"}) {
        QAction* item = Item(product);
        ASSERT_NE(item, nullptr) << product;
        item->trigger();
        // The nine products share one window id, so this lookup can't tell one product from
        // another; the title and the last address checked below do that.
        auto* w = qobject_cast<frmQA70NX_ISO14443B_UI*>(tw::Windows().find(tw::win::ISO14443B));
        ASSERT_NE(w, nullptr) << product;
        EXPECT_EQ(w->windowTitle(), QString("   ISO14443-B  user interface  ") + product);
        // The box holds its address as hex text, hence base 16: a box showing 13 stands for 19.
        EXPECT_EQ(w->memory->txtUserAddress[1]->text().toInt(nullptr, 16), tw::App().gLastPageIndex);
        ExpectLoadSize(w);
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Iso14443bMenus, ThePrimeItemOpensTheBPrimeWindowAfterTheAccessCode)
{
    // The hook has to be in place before the trigger, because the access code is asked for while
    // the item opens its window. It types the configured code, presses OK and hands back the
    // dialog's result.
    main->runPasswordDialog = [](frm_Password& d) {
        d.txtPassword->setText(tw::ConfiguredAccessCode());
        d.cmdOK->click();
        return d.result();
    };
    main->mnuISO14443BPRIMEproduct->trigger();
    auto* w = qobject_cast<frmQA70NX_ISO14443B_BPRIME_UI*>(tw::Windows().find(tw::win::ISO14443B_BPRIME));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "   ISO14443-B PRIME user interface  ");
    // Opening the window also switches the global product and its block size, which is 2 bytes
    // here.
    EXPECT_EQ(tw::App().gProduct.Reference, "VX40GQ-PRIME");
    EXPECT_EQ(tw::App().gBlockSizeBytes, 2);
    ExpectLoadSize(w);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Iso14443bMenus, TheViewAndTheEditorFitBesideTheCommands)
{
    nlohmann::json field;
    // The chip is put in the field already in its Selected state and before the window opens, so
    // the read below needs no select sequence first.
    field["tags"] = nlohmann::json::array(
        {{{"type", "ShortRange14443B"}, {"product", "BRN4K"}, {"state", {{"state", "Selected"}}}}});
    ASSERT_TRUE(sim.LoadField(field));
    Item("BRN4K")->trigger();
    auto* w = qobject_cast<frmQA70NX_ISO14443B_UI*>(tw::Windows().find(tw::win::ISO14443B));
    ASSERT_NE(w, nullptr);
    w->memory->txtUserAddress[1]->setText("13");
    w->cmd_ISO14443B_Read->click();
    w->cmd_ISO14443B_Write->click();
    // The picture is of use only with a filled list, so the 16 rows are asserted before it is
    // saved.
    ASSERT_EQ(w->memory->lstReadView->count(), 16);
    SavePicture(*w, "frmQA70NX_ISO14443B_UI_memory");
    ExpectLoadSize(w);
}

TEST_F(Iso14443bMenus, AFilledSlotCellShowsItsTextWhole)
{
    Item("BRN512")->trigger();
    auto* w = qobject_cast<frmQA70NX_ISO14443B_UI*>(tw::Windows().find(tw::win::ISO14443B));
    ASSERT_NE(w, nullptr);
    QTableWidget* grid = w->fgISO14443Banticol;
    const QFontMetrics metrics(grid->font());
    // The sample is a slot text with its trailing space, measured in the grid's own font; the 6
    // pixels added leave room for the cell's margins. A change of font or column width that cuts
    // the text fails here.
    EXPECT_LE(metrics.horizontalAdvance("15:  ChipID = DD ") + 6, grid->columnWidth(5));
}
