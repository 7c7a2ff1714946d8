/*
 * Draws the same widget with the application's running style and with a plain Fusion style, and
 * expects pixel-identical images or equal rectangles. The helpers put the given style on the
 * widget before they draw or measure, so one widget can pass back and forth between the two.
 * Paints are repeated because the running style keeps frames and captions from earlier ones; the
 * counters of what is kept outlive a single test, so the tests read a count at their start and
 * compare with it. One test goes through a shown window instead and checks the screen after
 * partial repaints.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "ScreenPicture.h"
#include "shell/ProgramStyle.h"

namespace {

// The widget as the style draws it, alone, on a plain ground.
QImage DrawnAlone(QWidget& widget, QStyle* style)
{
    // QWidget::setStyle takes no ownership, so the style has to outlive its use by the widget.
    // Both styles come from the fixture or the application, and the widgets are locals of the test
    // bodies.
    widget.setStyle(style);
    // The widget is not shown, so the polish that would come with a first show is asked for here,
    // before anything is drawn.
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the render call below leaves out
    // DrawWindowBackground. Without this fill two equal drawings could differ wherever the style
    // paints nothing.
    image.fill(QColor(0xef, 0xef, 0xef));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // The painter must let go of the image before it is returned, or it would still be active on
    // it when the function ends.
    painter.end();
    return image;
}

// The group box as the style draws it at the size, on a plain ground.
QImage Drawn(QGroupBox& box, QStyle* style, QSize size)
{
    box.resize(size);
    return DrawnAlone(box, style);
}

// Asks the style where the title goes, in the box's own coordinates. QGroupBox::initStyleOption is
// protected, so the option is filled by hand; a property that moves the title has to be copied
// here to count.
QRect TitleRect(QGroupBox& box, QStyle* style)
{
    box.setStyle(style);
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // A check box takes room beside the title, so the label's place is only right if the option
    // says that there is one.
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    return style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

// Holds the two styles that are compared. The running style belongs to QApplication and is only
// borrowed; the Fusion style is made anew with each test's fixture object and deleted with it,
// after the widgets local to the test body are gone.
class ProgramStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test uses
        // the pointer while it is null.
        ASSERT_TRUE(tw::IsFusion(QApplication::style())) << "the tests run with the program's style over Fusion";
        program_ = QApplication::style();
    }

    QStyle* program_ = nullptr;
    std::unique_ptr<QStyle> fusion_{QStyleFactory::create(QStringLiteral("Fusion"))};
};

// One Fusion image is the reference for three paints in the running style. The first two rows
// share a title but not a size, so a drawing kept under the title alone would come out wrong in
// the second.
TEST_F(ProgramStyleTest, GroupBoxesDrawAsFusionDrawsThemPaintAfterPaint)
{
    const struct {
        const char* title;
        bool checkable;
        QSize size;
    } cases[] = {
        {"INVENTORY response", false, {321, 113}},
        {"INVENTORY response", false, {612, 286}},  // same title, another size
        {"", false, {241, 107}},                    // no title: the frame starts higher
        {"Fast data rate", true, {223, 80}},        // a check box in the title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QGroupBox box(QString::fromLatin1(c.title));
        box.setCheckable(c.checkable);
        auto* layout = new QVBoxLayout(&box);
        // The layout makes the check box a child of the group box, which deletes it. It is part of
        // the image, as DrawnAlone renders children too.
        layout->addWidget(new QCheckBox(QStringLiteral("Option")));
        const QImage fusion = Drawn(box, fusion_.get(), c.size);
        EXPECT_TRUE(Drawn(box, program_, c.size) == fusion);
        EXPECT_TRUE(Drawn(box, program_, c.size) == fusion) << "drawn again from what was kept";
        EXPECT_TRUE(Drawn(box, program_, c.size) == fusion) << "and once more";
    }
}

TEST_F(ProgramStyleTest, ATitlesPlaceFollowsItsTextFontAndAlignment)
{
    QGroupBox box(QStringLiteral("DSFID"));
    box.resize(300, 100);
    EXPECT_EQ(TitleRect(box, program_), TitleRect(box, fusion_.get()));
    const QRect shortTitle = TitleRect(box, program_);

    box.setTitle(QStringLiteral("Data Storage Format Identifier"));
    EXPECT_EQ(TitleRect(box, program_), TitleRect(box, fusion_.get()));
    // The equality above would also hold if neither style had noticed the new title; the greater
    // width shows that it was measured again.
    EXPECT_GT(TitleRect(box, program_).width(), shortTitle.width());

    QFont large = box.font();
    // Doubling needs a font sized in points, since pointSize is -1 for one sized in pixels.
    large.setPointSize(large.pointSize() * 2);
    const QRect before = TitleRect(box, program_);
    box.setFont(large);
    EXPECT_EQ(TitleRect(box, program_), TitleRect(box, fusion_.get()));
    EXPECT_NE(TitleRect(box, program_), before);

    box.setAlignment(Qt::AlignRight);
    EXPECT_EQ(TitleRect(box, program_), TitleRect(box, fusion_.get()));
}

// Counts kinds of frames, not boxes: a frame kept per size would raise the counter by four here.
TEST_F(ProgramStyleTest, BoxesOfEverySizeShareWhatTheirKindOfFrameNeeds)
{
    const qsizetype before = tw::KnownGroupBoxFrames();
    auto window = std::make_unique<QWidget>();
    for (int i = 0; i < 4; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Box %1").arg(i), window.get());
        // The boxes run from 200 x 90 to 230 x 75, one every 100 pixels, so they do not overlap
        // and the last ends at 375, inside the window's 400.
        box->setGeometry(0, 100 * i, 200 + 10 * i, 90 - 5 * i);
    }
    window->resize(600, 400);
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image);
    const qsizetype titled = tw::KnownGroupBoxFrames();
    // At most one more, not exactly one: an earlier test in the same process may already have made
    // this kind known.
    EXPECT_LE(titled, before + 1) << "four sizes, one kind";
    auto* untitled = new QGroupBox(window.get());
    untitled->setGeometry(300, 0, 120, 60);
    window->render(&image);
    window->render(&image);
    EXPECT_LE(tw::KnownGroupBoxFrames(), titled + 1);
}

TEST_F(ProgramStyleTest, WhatTheScreenShowsOfABoxAfterEachRepaintIsWhatItDrawsAfresh)
{
    // A paint that covers a control inside a box draws neither the box's
    // frame nor its title; the screen must still show the whole box.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QGroupBox(QStringLiteral("INVENTORY response"));
    layout->addWidget(box);
    auto* inside = new QVBoxLayout(box);
    auto* answer = new QLineEdit(QStringLiteral("0000"));
    auto* option = new QCheckBox(QStringLiteral("Option"));
    inside->addWidget(answer);
    inside->addWidget(option);
    window.resize(320, 140);
    window.show();
    const auto same = [&](const char* step) {
        // Several rounds, because handling one event can post others, such as a layout that then
        // asks for a paint.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(ScreenShowsWhatItDrawsAfresh(window)) << step;
    };
    same("shown");
    answer->setText(QStringLiteral("800D0011223344"));
    same("an answer inside");
    option->setChecked(true);
    same("a check box inside");
    box->setTitle(QStringLiteral("ANTICOLLISION response"));
    same("a new title");
    // Only this 60 x 12 corner is marked for repaint, so the paint is clipped to a piece of the
    // title.
    box->update(QRect(0, 0, 60, 12));
    same("the title's corner alone");
    box->update(QRect(box->width() - 10, 30, 10, 40));
    same("a part of the frame's right side");
    answer->setText(QStringLiteral("8000"));
    // Both changes are made before events are processed again, so one paint can cover two separate
    // areas.
    box->update(QRect(box->width() - 12, 0, 12, 8));
    same("an answer inside and the box's top right corner at once");
    option->setEnabled(false);
    same("a control switched off");
}

// Captions draw as Fusion draws them, kept or not: aligned every way, in
// rectangles of odd and even sizes, cut where the rectangle is too small,
// in another font, switched off, and those that are left to Qt (a mnemonic,
// more lines, right to left).
TEST_F(ProgramStyleTest, CaptionsDrawAsFusionDrawsThemPaintAfterPaint)
{
    const qsizetype keptBefore = tw::KeptCaptions();
    QFont large = QApplication::font();
    large.setPointSize(large.pointSize() + 3);
    large.setBold(true);
    const struct {
        const char* kind;
        const char* text;
        Qt::Alignment alignment;
        QSize size;
        bool largeFont;
        bool enabled;
    } cases[] = {
        {"label", "Block Number", Qt::AlignLeft | Qt::AlignVCenter, {92, 22}, false, true},
        {"label", "Block Number", Qt::AlignLeft | Qt::AlignVCenter, {92, 23}, false, true},  // half a pixel
        {"label", "Block Number", Qt::AlignHCenter | Qt::AlignVCenter, {93, 21}, false, true},
        {"label", "Block Number", Qt::AlignRight | Qt::AlignBottom, {91, 30}, false, true},
        {"label", "Block Number", Qt::AlignLeft | Qt::AlignTop, {40, 10}, false, true},  // cut
        {"label", " Inventory Options ", Qt::AlignRight | Qt::AlignVCenter, {150, 22}, false, true},
        {"label", "ISO15693 READ", Qt::AlignCenter, {201, 40}, true, true},
        {"label", "off", Qt::AlignLeft | Qt::AlignVCenter, {60, 22}, false, false},
        {"label", "two\nlines", Qt::AlignLeft | Qt::AlignTop, {80, 40}, false, true},
        {"label", "\u05e9\u05dc\u05d5\u05dd", Qt::AlignLeft | Qt::AlignVCenter, {80, 22}, false, true},
        {"button", "Read Single Block", {}, {143, 22}, false, true},
        {"button", "Read Single Block", {}, {144, 23}, false, true},
        {"button", "STOP", {}, {80, 22}, false, false},
        {"button", "&Save Log", {}, {96, 22}, false, true},
        {"check", "Fast data rate", {}, {142, 19}, false, true},
        {"radio", "1 slot", {}, {60, 20}, false, true},
        {"radio", "16 slots", {}, {53, 20}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.text);
        std::unique_ptr<QWidget> widget;
        const QString text = QString::fromUtf8(c.text);
        // Compared as std::string, since == on two char pointers would compare addresses and not
        // text.
        if (std::string(c.kind) == "label") {
            auto* label = new QLabel(text);
            label->setAlignment(c.alignment);
            widget.reset(label);
        } else if (std::string(c.kind) == "button") {
            widget = std::make_unique<QPushButton>(text);
        } else if (std::string(c.kind) == "check") {
            widget = std::make_unique<QCheckBox>(text);
        } else {
            widget = std::make_unique<QRadioButton>(text);
        }
        if (c.largeFont)
            widget->setFont(large);
        widget->setEnabled(c.enabled);
        widget->resize(c.size);
        const QImage fusion = DrawnAlone(*widget, fusion_.get());
        // Four paints cover both sides of the change from drawing a caption to using the kept one.
        for (int paint = 1; paint <= 4; ++paint)
            EXPECT_TRUE(DrawnAlone(*widget, program_) == fusion) << "paint " << paint << " (kept from the third)";
    }
    EXPECT_GT(tw::KeptCaptions(), keptBefore) << "captions are kept";
    tw::ForgetKeptCaptions();
    EXPECT_EQ(tw::KeptCaptions(), 0);
}

// A list's items are measured as Fusion measures them, and follow a new text
// or font.
TEST_F(ProgramStyleTest, ListItemsTakeTheSizesFusionGivesThem)
{
    QListWidget list;
    list.resize(260, 200);
    list.addItems({QStringLiteral("0000   00 11 22 33"), QStringLiteral("0001   error detected "),
                   QStringLiteral("E0 02 A1 00 00 00 20 48")});
    // Measures the rows under the given style. The layout is forced because a view puts it off
    // until later, and visualItemRect would otherwise give the old rectangles.
    const auto sizes = [&](QStyle* style) {
        list.setStyle(style);
        list.doItemsLayout();
        QList<QRect> rects;
        for (int row = 0; row < list.count(); ++row)
            rects << list.visualItemRect(list.item(row));
        return rects;
    };
    // The two calls may run in either order; each sets its own style and lays out again, so
    // neither depends on the other.
    EXPECT_EQ(sizes(program_), sizes(fusion_.get()));
    EXPECT_TRUE(DrawnAlone(list, program_) == DrawnAlone(list, fusion_.get()));
    // The rows have been measured once by now, so a size kept from the old text would show as a
    // difference.
    list.item(1)->setText(QStringLiteral("a much longer line than any of the others before it"));
    EXPECT_EQ(sizes(program_), sizes(fusion_.get()));
    QFont large = list.font();
    large.setPointSize(large.pointSize() * 2);
    list.setFont(large);
    EXPECT_EQ(sizes(program_), sizes(fusion_.get()));
    EXPECT_TRUE(DrawnAlone(list, program_) == DrawnAlone(list, fusion_.get()));
}

} // namespace

