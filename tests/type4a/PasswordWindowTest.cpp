// The password window against the simulated type-4A tag: the checks read the
// NDEF file's access bytes, the password operations present the write
// password and change the access or the passwords; the tag's state is read
// back after each case.
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>

#include "ScreenPicture.h"
#include "Type4aFixture.h"
#include "RepaintWatch.h"
#include "type4a/ResultIndicator.h"
#include "type4a/frmQA70NX_ZT52B_PasswordManagement.h"

namespace {

using nlohmann::json;
using type4a::Result;
using W = frmQA70NX_ZT52B_PasswordManagement;

// This is also the text the window's write-password box starts with, as the last password test
// checks. A test that presses OK without typing therefore presents the right password to a tag
// made with the defaults.
const char* kDefault = "5D2B8F47A1C9E36B4F7A2D95C18E6B3A";
// It has the same 32 digits of length but another value, and it serves two ways: as the tag's
// write password it makes the prefilled box wrong, and typed into a box it is the new password.
const char* kOther = "00112233445566778899AABBCCDDEEFF";

// Builds a tag with a single file, 0001, whose two access bytes the caller gives as hex text. Of
// the passwords only the write password can be varied, because it is the one the operations
// present; read and i2c stay at kDefault.
json FileTag(const char* read, const char* write, const char* writePassword = kDefault)
{
    return Tag(kUid7, {{"files", json::array({{{"id", "0001"}, {"size", 64}, {"read", read}, {"write", write}}})},
                       {"passwords", {{"read", kDefault}, {"write", writePassword}, {"i2c", kDefault}}}});
}

// Climbs from the parent of w, not from w itself, so a scroll area standing on its own does not
// count as inside one, while its viewport and scroll bars do. A widget without a parent gives
// false.
bool InsideScrollArea(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Each test opens the window through OpenPwd, clicks through Click, and then compares two
// independent sides: Shown and Caption read what the window displays, while Access and Password
// ask the simulator what tag 0 holds. A window that reports a success the tag never saw is caught
// that way.
class PasswordWindow : public Zt52bTest {
protected:
    void OpenPwd(const std::vector<json>& tags)
    {
        LoadTags(tags);
        // When a loop opens the window again, the new one is built before the assignment destroys
        // the old one, so two windows exist for a moment.
        pwd = std::make_unique<W>();
        // Cleared last, so that Sent() and the call lists hold nothing from loading the tags or
        // building the window, only what the test's clicks cause.
        sim.ClearTrace();
    }
    void TearDown() override
    {
        // The window is destroyed before the base class takes its part of the fixture down, so its
        // destructor still finds the fixture set up.
        pwd.reset();
        Zt52bTest::TearDown();
    }
    // Reads the first file of the first tag; FileTag makes no other file, so index 0 is the one
    // under test. On an empty field there is no tag 0 to ask.
    std::string Access(const char* which) const { return sim.TagState(0)["files"][0][which].get<std::string>(); }
    std::string Password(const char* which) const { return sim.TagState(0)["passwords"][which].get<std::string>(); }
    Result Shown(W::Access a) const { return type4a::ShownResult(pwd->access(a).shape); }
    QString Caption(W::Access a) const { return pwd->access(a).label->text(); }
    void Click(W::Access a) { pwd->access(a).button->click(); }

    std::unique_ptr<W> pwd;
};

// One access byte with the two texts it must lead to: the caption beside the check button and the
// short word in the lock label.
struct CheckCase {
    const char* access;
    const char* caption;   // %1 READ or WRITE
    const char* lock;
};

TEST_F(PasswordWindow, ChecksTellWhatTheFilesAccessNeeds)
{
    const CheckCase cases[] = {{"00", "NDEF FILE NOT LOCKED FOR %1", "NOT LOCKED"},
                               {"80", "NDEF FILE LOCKED BY PASSWORD FOR %1", "LOCKED"},
                               {"FE", "NDEF FILE PERMANENTLY LOCKED FOR %1", "PERMA LOCKED"}};
    for (const CheckCase& c : cases) {
        // The permanent lock has a different byte for each right: the FE row opens a tag with read
        // FE and write FF, while the other rows use one byte for both. The std::string is needed
        // because == on two char pointers would compare addresses.
        const char* write = std::string(c.access) == "FE" ? "FF" : c.access;
        OpenPwd({FileTag(c.access, write)});
        Click(W::kCheckRead);
        Click(W::kCheckWrite);
        SCOPED_TRACE(c.access);
        EXPECT_EQ(Caption(W::kCheckRead), QString::fromLatin1(c.caption).arg("READ"));
        EXPECT_EQ(Caption(W::kCheckWrite), QString::fromLatin1(c.caption).arg("WRITE"));
        EXPECT_EQ(pwd->lblReadLock->text(), c.lock);
        EXPECT_EQ(pwd->lblWriteLock->text(), c.lock);
        EXPECT_EQ(Shown(W::kCheckRead), Result::Neutral);
        EXPECT_TRUE(Sent().contains("0200A4000C02000128")) << "the CC's first file, after a 15-byte CC";
        // Block numbers alternate 02, 03, 02 and so on, so the sixth block begins with 03. This
        // Verify carries no password bytes, unlike the 0020000210 of the operations, and being
        // last it shows that a check sends nothing after it.
        EXPECT_EQ(Sent().last(), "03002000020028") << "the Verify is the sixth block";
    }
    // With no tag in the field the check must end as a failure, and the log must say where it
    // stopped.
    OpenPwd({});
    Click(W::kCheckRead);
    EXPECT_EQ(Shown(W::kCheckRead), Result::Failure);
    EXPECT_TRUE(pwd->LogText().endsWith("Note: Anticollision Process stopped"));
}

TEST_F(PasswordWindow, ACheckShowsItsFindingOnceItEndedAndTheSameFindingRepaintsNoLockLabel)
{
    // The label is held as a pointer to member because every row opens a new window; a plain
    // QLabel pointer taken beforehand would have no window to point into.
    struct Row {
        W::Access check;
        QLabel* W::*lock;
    };
    const Row rows[] = {{W::kCheckRead, &W::lblReadLock}, {W::kCheckWrite, &W::lblWriteLock}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.check));
        OpenPwd({FileTag("80", "80")});
        // Widgets paint only while shown, so without this the repaint check below would pass
        // whatever the window did.
        pwd->show();
        QLabel* lock = pwd.get()->*r.lock;
        Click(r.check);
        // Delivers the paint events still pending from opening and from the first check, so that
        // the watch below does not count them.
        QCoreApplication::processEvents();
        ASSERT_EQ(lock->text(), "LOCKED");
        {
            // The watch sees the second, identical check. Had the label been emptied at the start
            // of the check and filled again at the end, its text would be the same but it would
            // have been painted, and that is what must not happen.
            RepaintWatch watch(pwd.get());
            Click(r.check);
            QCoreApplication::processEvents();
            EXPECT_EQ(lock->text(), "LOCKED");
            EXPECT_FALSE(watch.Painted(lock));
        }
        // A check that finds no tag finds no lock either.
        ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
        Click(r.check);
        EXPECT_EQ(lock->text(), "");
        EXPECT_EQ(Shown(r.check), Result::Failure);
    }
}

// A row gives the tag's state before the click, the caption and log note expected, and the access
// bytes after it. The window presents its prefilled password in every row, so tagWritePassword
// alone decides whether that is the right one.
struct OperationCase {
    W::Access button;
    const char* read;
    const char* write;
    const char* tagWritePassword;
    const char* caption;
    const char* note;
    const char* readAfter;
    const char* writeAfter;
};

TEST_F(PasswordWindow, EachOperationPresentsTheWritePasswordThenChangesTheAccess)
{
    // The first six rows succeed and change just the byte of their own right: kSetWrite turns
    // 00/00 into 00/80 and leaves read alone. The last two must leave both bytes as they were, one
    // for a wrong password, one because write access FF can no longer be removed.
    const OperationCase cases[] = {
        {W::kSetRead, "00", "00", kDefault, "NDEF LOCKED (READ ACCESS)", "NDEF successfully locked - Read access right", "80", "00"},
        {W::kRemoveRead, "80", "00", kDefault, "NDEF UNLOCKED (READ ACCESS)", "NDEF successfully unlocked - Read access right", "00", "00"},
        {W::kSetWrite, "00", "00", kDefault, "NDEF LOCKED (WRITE ACCESS)", "NDEF successfully locked - Write access right", "00", "80"},
        {W::kRemoveWrite, "00", "80", kDefault, "NDEF UNLOCKED (WRITE ACCESS)", "NDEF successfully unlocked - Write access right", "00", "00"},
        {W::kPermanentRead, "00", "00", kDefault, "NDEF PERMANENTLY LOCKED (READ ACCESS)",
         "NDEF successfully locked - Permanent Locked Read access right", "FE", "00"},
        {W::kPermanentWrite, "00", "00", kDefault, "NDEF PERMANENTLY LOCKED (WRITE ACCESS)",
         "NDEF successfully locked - Permanent Locked Write access right", "00", "FF"},
        {W::kSetRead, "00", "00", kOther, "Wrong Write password", "Process stopped = WRONG PASSWORD SENT", "00", "00"},
        {W::kRemoveWrite, "00", "FF", kDefault, "ERROR", "Process stopped = ERROR : CONDITION OF USE NOT SATISFIED", "00", "FF"},
    };
    for (const OperationCase& c : cases) {
        OpenPwd({FileTag(c.read, c.write, c.tagWritePassword)});
        dialogs.clear();
        // The answer is prepared before the click because a permanent lock asks for confirmation
        // before it goes on; without it those rows would have no Yes to proceed with.
        dialogs.answerMsgBox(tw::vbYes);
        Click(c.button);
        SCOPED_TRACE(c.caption);
        // isVisibleTo tells whether the panel would show if its window did. The window is never
        // shown in this test, so isVisible would be false even with the panel open.
        ASSERT_TRUE(pwd->FraWritePassword->isVisibleTo(pwd.get()));
        EXPECT_FALSE(pwd->access(W::kCheckRead).button->isEnabled());
        // The number of frames before OK is pressed is also the index of the first frame that OK
        // causes, which is how the Verify is found below.
        const int sent = Sent().size();
        pwd->cmdWritePwdOK->click();
        // Twelve digits cover the block number 03 and the command head 0020000210; the password
        // that follows is left out of the comparison.
        EXPECT_EQ(Sent().at(sent).left(12), "030020000210") << "five blocks came before the Verify";
        EXPECT_EQ(Caption(c.button), c.caption);
        // The captions of the successful rows begin with NDEF, while "Wrong Write password" and
        // "ERROR" do not, so the caption also gives the expected result shape.
        EXPECT_EQ(Shown(c.button), std::string(c.caption).starts_with("NDEF") ? Result::Success : Result::Failure);
        EXPECT_TRUE(pwd->LogText().endsWith(QStringLiteral("\t\t\tNote: ") + c.note));
        EXPECT_EQ(Access("read"), c.readAfter);
        EXPECT_EQ(Access("write"), c.writeAfter);
        // The panel closes and the check buttons come back after a refused password too, not just
        // after a success.
        EXPECT_FALSE(pwd->FraWritePassword->isVisibleTo(pwd.get()));
        EXPECT_TRUE(pwd->access(W::kCheckRead).button->isEnabled());
        EXPECT_FALSE(pwd->LogText().contains(kDefault)) << "the password is masked in the log";
        // The mask keeps the length: 16 bytes are 32 hex digits, hence 32 stars after the command
        // head.
        EXPECT_TRUE(pwd->LogText().contains(QStringLiteral("0020000210") + QString(32, u'*')));
    }
}

TEST_F(PasswordWindow, AChangedPasswordIsTheOneTheTagThenTakes)
{
    OpenPwd({FileTag("00", "00")});
    Click(W::kChangeWrite);
    // The write password is presented first, straight from the prefilled box; the panel for the
    // new password opens only after that.
    pwd->cmdWritePwdOK->click();
    ASSERT_TRUE(pwd->FraNewWritePassword->isVisibleTo(pwd.get()));
    pwd->txtNewWritePassword16Bytes->setText(kOther);
    pwd->cmdNewWritePwdOK->click();
    EXPECT_EQ(Caption(W::kChangeWrite), "WRITE Password changed");
    EXPECT_EQ(Password("write"), kOther);
    EXPECT_FALSE(pwd->LogText().contains(kOther));

    // The old password is refused now, the new one taken.
    Click(W::kSetWrite);
    // Changing the tag's password does not touch this box, which still holds the old one, so the
    // tag refuses it. Typing the new one below, before the panel is opened again, is enough for
    // the next try.
    pwd->cmdWritePwdOK->click();
    EXPECT_EQ(Caption(W::kSetWrite), "Wrong Write password");
    pwd->txtWritePassword16Bytes->setText(kOther);
    Click(W::kSetWrite);
    pwd->cmdWritePwdOK->click();
    EXPECT_EQ(Caption(W::kSetWrite), "NDEF LOCKED (WRITE ACCESS)");
    EXPECT_EQ(Access("write"), "80");

    // Changing the read password also goes through the write-password panel, whose box by now
    // holds kOther, the password the tag takes.
    Click(W::kChangeRead);
    pwd->cmdWritePwdOK->click();
    pwd->txtNewReadPassword16Bytes->setText(kOther);
    pwd->cmdNewReadPwdOK->click();
    EXPECT_EQ(Caption(W::kChangeRead), "READ Password changed");
    EXPECT_EQ(Password("read"), kOther);
}

// The panels lie over the frames of the buttons they switch off: opening one,
// and the new-password panel after it, moves nothing else and leaves the
// window its size, every control of the panel inside the window.
TEST_F(PasswordWindow, APasswordPanelShowsOverTheFramesAndMovesNothingElse)
{
    OpenPwd({FileTag("00", "00")});
    pwd->show();
    QCoreApplication::processEvents();
    const QSize before = pwd->size();
    // Lists the widgets that moved, apart from the panel, its children and whatever lies in a
    // scroll area. Returning names rather than a flag lets a failed comparison with the empty list
    // print the culprits.
    const auto movedOutside = [](const RepaintWatch& watch, const QWidget* panel) {
        QStringList outside;
        for (const QWidget* w : watch.movedWidgets)
            // (The log pane's scroll bars come with its longer text.)
            if (w != panel && !panel->isAncestorOf(w) && !InsideScrollArea(w))
                outside << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        return outside;
    };
    // The panel's position is relative to its own parent, so its corner is first mapped to window
    // coordinates; otherwise nesting would make the comparison meaningless.
    const auto insideWindow = [this](const QWidget* panel) {
        return pwd->rect().contains(QRect(panel->mapTo(pwd.get(), QPoint(0, 0)), panel->size()));
    };
    {
        RepaintWatch watch(pwd.get());
        Click(W::kChangeRead);
        QCoreApplication::processEvents();
        ASSERT_TRUE(pwd->FraWritePassword->isVisible());
        EXPECT_EQ(movedOutside(watch, pwd->FraWritePassword), QStringList());
        EXPECT_EQ(pwd->size(), before);
        EXPECT_TRUE(insideWindow(pwd->FraWritePassword));
    }
    {
        // A fresh watch for the change from one panel to the next. Only the new panel is exempt
        // now, so the write-password panel must not move while it is being replaced.
        RepaintWatch watch(pwd.get());
        pwd->cmdWritePwdOK->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(pwd->FraNewReadPassword->isVisible());
        EXPECT_EQ(movedOutside(watch, pwd->FraNewReadPassword), QStringList());
        EXPECT_EQ(pwd->size(), before);
        EXPECT_TRUE(insideWindow(pwd->FraNewReadPassword));
    }
    pwd->txtNewReadPassword16Bytes->setText(kOther);
    pwd->cmdNewReadPwdOK->click();
    EXPECT_EQ(Caption(W::kChangeRead), "READ Password changed");
    EXPECT_FALSE(pwd->FraNewReadPassword->isVisible());
    EXPECT_EQ(pwd->size(), before);
}

TEST_F(PasswordWindow, AWrongPasswordOnATagWithFourRetriesIsNotTakenForAWrongOne)
{
    json tag = FileTag("00", "00", kOther);
    // One wrong try out of four leaves three, which the tag reports as status 63C3; the counter
    // read back below must agree with 3.
    tag["retryLimit"] = 4;
    OpenPwd({tag});
    Click(W::kSetRead);
    pwd->cmdWritePwdOK->click();
    EXPECT_TRUE(pwd->LogText().contains("63C3"));
    EXPECT_NE(Caption(W::kSetRead), "Wrong Write password") << "63C3 is not among the wrong-password words";
    EXPECT_EQ(Shown(W::kSetRead), Result::Failure);
    EXPECT_EQ(sim.TagState(0)["retries"][1], 3);
    EXPECT_EQ(Access("read"), "00");
}

TEST_F(PasswordWindow, TheNotesSayWhichOperationsNeedTheWritePassword)
{
    OpenPwd({FileTag("00", "00")});
    QStringList notes;
    // findChildren searches the whole tree and includes hidden labels, so the notes are found
    // without showing the window.
    for (const QLabel* l : pwd->findChildren<QLabel*>())
        if (l->text().contains("Write password required"))
            notes << l->text();
    EXPECT_EQ(notes.size(), 8);
    EXPECT_TRUE(notes.contains("***Write password required to Change WRITE password"));
    EXPECT_TRUE(notes.contains("*Write password required to Permanently Lock Read access"));
}

TEST_F(PasswordWindow, AShortPasswordSendsNothingAndKeepsThePanelOpen)
{
    OpenPwd({FileTag("00", "00")});
    Click(W::kSetRead);
    const int sent = Sent().size();
    // One digit short of the 32 that 16 bytes need. The window must refuse it before anything goes
    // to the tag, and leave the panel open for the text to be corrected.
    pwd->txtWritePassword16Bytes->setText(QString::fromLatin1(kDefault).left(31));
    pwd->cmdWritePwdOK->click();
    EXPECT_EQ(Sent().size(), sent);
    EXPECT_EQ(Shown(W::kSetRead), Result::Failure);
    EXPECT_TRUE(pwd->FraWritePassword->isVisibleTo(pwd.get()));
    EXPECT_EQ(Access("read"), "00");
}

TEST_F(PasswordWindow, CancelAndADeclinedPermanentLockLeaveTheTagAsItWas)
{
    OpenPwd({FileTag("00", "00")});
    Click(W::kSetRead);
    pwd->cmdWritePwdCancel->click();
    EXPECT_FALSE(pwd->FraWritePassword->isVisibleTo(pwd.get()));
    EXPECT_TRUE(pwd->access(W::kSetRead).button->isEnabled());
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select").last(), "0000") << "the field goes off";
    EXPECT_TRUE(pwd->LogText().contains("QA70NX RF OFF"));

    // Starts the second half with an empty trace, so that an empty Sent() proves the question is
    // asked before the first frame goes out.
    sim.ClearTrace();
    dialogs.answerMsgBox(tw::vbNo);
    Click(W::kPermanentWrite);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_TRUE(pwd->LogText().endsWith("PERMANENT LOCK - WRITE ACCESS RIGHT\r\n\t\t\tNote: Process canceled by user"));
    // Declining is not an error: the shape stays neutral, and the tag's write byte is still 00.
    EXPECT_EQ(Shown(W::kPermanentWrite), Result::Neutral);
    EXPECT_EQ(Access("write"), "00");
}

}  // namespace

namespace {

TEST_F(PasswordWindow, OpensFromTheDispatchAtItsLoadSizeWithItsDesignCaption)
{
    LoadTags({FileTag("00", "00")});
    tw::OpenProductWindow(QStringLiteral("Password management for ZT52B && PLIX products"));
    // The window is looked up where the dispatch registered it, and pwd stays empty in this test.
    // The null check must be an ASSERT, since the lines after it dereference w.
    auto* w = qobject_cast<W*>(tw::Windows().find(tw::win::ZT52B_Password));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), W::kDesignCaption);
    // 18015 / 15 and 11175 / 15 make a window of 1201 by 745.
    EXPECT_EQ(w->size(), QSize(18015 / 15, 11175 / 15));
    EXPECT_EQ(w->txtWritePassword16Bytes->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->txtWritePassword16Bytes->text(), kDefault);
    w->access(W::kCheckRead).button->click();
    EXPECT_EQ(w->access(W::kCheckRead).label->text(), "NDEF FILE NOT LOCKED FOR READ");
    // Opens the password panel so that the saved picture shows it; the cancel afterwards closes it
    // again.
    w->access(W::kSetRead).button->click();
    SavePicture(*w, "frmQA70NX_ZT52B_PasswordManagement");
    w->cmdWritePwdCancel->click();
}

}  // namespace
