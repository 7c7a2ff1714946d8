// A closed window gives back what it took: its log pane's many small blocks
// go back to the system, not only to the heap, once the window is deleted.

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/AddressSanitizer.h"
#include "common/AddressSanitizer.h"
#include "common/ResidentMemory.h"
#include "shell/ProgramStyle.h"
#include "shell/WindowRegistry.h"

namespace {

// AddressSanitizer's allocator holds freed blocks in its quarantine and never
// hands them back on a trim, so the resident size says nothing under it.
constexpr bool kAllocatorKeepsFreedMemory = kUnderAddressSanitizer;

// A window whose log pane holds a long run's entries.
class LongLogWindow : public QWidget {
public:
    explicit LongLogWindow(int entries)
    {
        auto* pane = new QPlainTextEdit(this);
        (new QVBoxLayout(this))->addWidget(pane);
        QStringList lines;
        for (int i = 0; i < entries; ++i)
            lines << QStringLiteral("%1 >>> 0221%2 <<< 8007%3000000009000 ok").arg(i, 6).arg(i % 256, 2, 16, QChar('0')).arg(i % 7);
        for (const QString& l : lines)
            pane->appendPlainText(l);
    }
};

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

TEST(WindowMemory, AClosedWindowsLogPaneIsGivenBack)
{
    if (kAllocatorKeepsFreedMemory)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    tw::WindowRegistry reg;
    reg.registerWindow("frmLongLog", [] { return new LongLogWindow(60000); });
    // a short log first, so that what Qt sets up once (fonts, the text engine) is counted before
    reg.registerWindow("frmShortLog", [] { return new LongLogWindow(100); });
    ASSERT_TRUE(reg.open("frmShortLog"));
    reg.close("frmShortLog");
    Settle();
    const double before = ResidentMb();
    ASSERT_TRUE(reg.open("frmLongLog"));
    const double open = ResidentMb();
    reg.close("frmLongLog");
    Settle();
    const double after = ResidentMb();
    EXPECT_GT(open - before, 10.0) << "the window takes too little to tell";
    EXPECT_LT(after - before, 5.0) << before << " MB before opening, " << open << " MB open, " << after
                                   << " MB after closing";
    reg.clear();
}

// The captions the style keeps laid out for a window go with it.
TEST(WindowMemory, AClosedWindowsCaptionsAreLetGo)
{
    tw::WindowRegistry reg;
    reg.registerWindow("frmLabels", [] {
        auto* w = new QWidget;
        auto* layout = new QVBoxLayout(w);
        for (int i = 0; i < 20; ++i)
            layout->addWidget(new QLabel(QStringLiteral("Block Number %1").arg(i)));
        return w;
    });
    QWidget* w = reg.open("frmLabels");
    ASSERT_TRUE(w);
    w->resize(300, 600);
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    for (int paint = 0; paint < 4; ++paint)
        w->render(&image);
    ASSERT_GE(tw::KeptCaptions(), 20);
    reg.close("frmLabels");
    Settle();
    Settle();
    EXPECT_EQ(tw::KeptCaptions(), 0);
    reg.clear();
}

}  // namespace
