// Opening the three windows from their menu items through the product dispatch.
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "ScreenPicture.h"
#include "FramedSize.h"
#include "cards/Register.h"
#include "cards/frmQA70NX_ISO18092_UI.h"
#include "cards/frmQA70NX_NDEFmessage_Type3.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "shell/ShellWindowFixture.h"

namespace {

// Starts the shell with the card windows registered and opens them by their menu captions, so a
// test covers the path from the menu item through the dispatch to the window.
class CardMenus : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        // Registered during the set-up, before a test triggers the first item, because the
        // dispatch can open only windows it knows.
        registerCardWindows(tw::Windows());
        StartOnScreen(1);  // QB70NX
    }

    // Compares the whole caption and triggers the first action that has it. ADD_FAILURE does not
    // stop the test, so callers assert that the window exists before they use it.
    void Trigger(const QString& caption)
    {
        for (QAction* a : main->findChildren<QAction*>())
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }

    // The window opens whole at its load size (lower where its frame is).
    static void ExpectLoadSize(QWidget* w, QSize size)
    {
        SavePicture(*w, w->objectName());
        EXPECT_EQ(w->size(), FramedSize(w->objectName(), size));
        // The contents must fit in the plain load size; a larger minimum would mean that the
        // layout needs more room than the window opens with.
        EXPECT_LE(w->minimumSizeHint().width(), size.width());
        EXPECT_LE(w->minimumSizeHint().height(), size.height());
    }
};

} // namespace

TEST_F(CardMenus, EachItemOpensItsWindowWithItsCaption)
{
    Trigger("PICOPASS");
    // The cast gives null both when no window is open and when it is of another class, so the next
    // line checks the two at once.
    auto* pico = qobject_cast<frmQA70NX_PicoPass_UI*>(tw::Windows().find(tw::win::PicoPass));
    ASSERT_NE(pico, nullptr);
    EXPECT_EQ(pico->windowTitle(), "   PICOPASS User Interface  PICOPASS");
    EXPECT_EQ(tw::App().gLastPageIndex, 255);
    ExpectLoadSize(pico, QSize(1215, 730));

    Trigger("ISO18092 Cards commands");
    auto* felica = qobject_cast<frmQA70NX_ISO18092_UI*>(tw::Windows().find(tw::win::ISO18092));
    ASSERT_NE(felica, nullptr);
    EXPECT_EQ(felica->windowTitle(), "   ISO18092  user interface  ISO18092");
    EXPECT_EQ(tw::Windows().find(tw::win::PicoPass), nullptr) << "the dispatch closed the other product window";
    ExpectLoadSize(felica, QSize(912, 704));

    Trigger("NFC Type 3 - NDEF Message user interface");
    auto* type3 = qobject_cast<frmQA70NX_NDEFmessage_Type3*>(tw::Windows().find(tw::win::NdefType3));
    ASSERT_NE(type3, nullptr);
    EXPECT_EQ(type3->windowTitle(), "   NFC Type 3 - NDEF Message user interface  ");
    ExpectLoadSize(type3, QSize(1001, 710));
    // Checked last, so it covers the opening of all three windows.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(CardMenus, TheDefaultFieldsCardsAnswerTheirWindows)
{
    // What the cards answer, not how long: the PicoPass read of 256 blocks
    // would take seconds at the air's pace.
    ASSERT_TRUE(sim.LoadDefaultFieldWithoutAirTime()) << sim.LastError();
    Trigger("NFC Type 3 - NDEF Message user interface");
    auto* type3 = qobject_cast<frmQA70NX_NDEFmessage_Type3*>(tw::Windows().find(tw::win::NdefType3));
    ASSERT_NE(type3, nullptr);
    type3->cmdReadNDEFmessage->click();
    EXPECT_TRUE(type3->rtfNdefMessageEdit->toPlainText().contains("Tagwerk: FeliCa type 3 tag"));

    Trigger("PICOPASS");
    auto* pico = qobject_cast<frmQA70NX_PicoPass_UI*>(tw::Windows().find(tw::win::PicoPass));
    ASSERT_NE(pico, nullptr);
    // ACTALL, IDENTIFY and SELECT bring the card to the selected state, in this order, before its
    // blocks are read. Index 1 is the column of the two-subcarrier mode the window loads in.
    pico->cmdACTALL[1]->click();
    pico->cmdIDENTIFY[1]->click();
    pico->cmdSELECT[1]->click();
    pico->memory->txtUserAddress[0]->setText("06");
    pico->memory->txtUserAddress[1]->setText("07");
    pico->cmdReadUser[1]->click();
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "5461677765726B20") << "\"Tagwerk \"";

    // The memory list and the page editor stand whole beside the commands.
    pico->memory->txtUserAddress[0]->setText("00");
    pico->memory->txtUserAddress[1]->setText("FF");
    pico->cmdReadUser[1]->click();
    // UPDATE writes nothing yet; it opens the page editor, which has to be visible for the check
    // below.
    pico->cmdUPDATE[1]->click();
    // 256 blocks were read, but the list holds one view of 16 lines at a time.
    ASSERT_EQ(pico->memory->lstReadView->count(), 16);
    SavePicture(*pico, "frmQA70NX_PicoPass_UI_memory");
    for (QWidget* w : {static_cast<QWidget*>(pico->memory->lstReadView), static_cast<QWidget*>(pico->memory->fraPageWrite)}) {
        ASSERT_TRUE(w->isVisibleTo(pico));
        // mapTo gives the widget's corner in the window's coordinates, since its own position is
        // relative to its direct parent. A part reaching over the edge fails the check.
        EXPECT_TRUE(pico->rect().contains(QRect(w->mapTo(pico, QPoint(0, 0)), w->size())));
    }
}
