#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "ScreenPicture.h"
#include "shell/ProgramStyle.h"

namespace {

// The group box as the style draws it at the size, on a plain ground.
QImage Drawn(QGroupBox& box, QStyle* style, QSize size)
{
    box.setStyle(style);
    box.ensurePolished();
    box.resize(size);
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xef, 0xef, 0xef));
    QPainter painter(&image);
    box.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

QRect TitleRect(QGroupBox& box, QStyle* style)
{
    box.setStyle(style);
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    return style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

class ProgramStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tw::IsFusion(QApplication::style())) << "the tests run with the program's style over Fusion";
        program_ = QApplication::style();
    }

    QStyle* program_ = nullptr;
    std::unique_ptr<QStyle> fusion_{QStyleFactory::create(QStringLiteral("Fusion"))};
};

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
    EXPECT_GT(TitleRect(box, program_).width(), shortTitle.width());

    QFont large = box.font();
    large.setPointSize(large.pointSize() * 2);
    const QRect before = TitleRect(box, program_);
    box.setFont(large);
    EXPECT_EQ(TitleRect(box, program_), TitleRect(box, fusion_.get()));
    EXPECT_NE(TitleRect(box, program_), before);

    box.setAlignment(Qt::AlignRight);
    EXPECT_EQ(TitleRect(box, program_), TitleRect(box, fusion_.get()));
}

TEST_F(ProgramStyleTest, BoxesOfEverySizeShareWhatTheirKindOfFrameNeeds)
{
    const qsizetype before = tw::KnownGroupBoxFrames();
    auto window = std::make_unique<QWidget>();
    for (int i = 0; i < 4; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Box %1").arg(i), window.get());
        box->setGeometry(0, 100 * i, 200 + 10 * i, 90 - 5 * i);
    }
    window->resize(600, 400);
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image);
    const qsizetype titled = tw::KnownGroupBoxFrames();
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
    box->update(QRect(0, 0, 60, 12));
    same("the title's corner alone");
    box->update(QRect(box->width() - 10, 30, 10, 40));
    same("a part of the frame's right side");
    answer->setText(QStringLiteral("8000"));
    box->update(QRect(box->width() - 12, 0, 12, 8));
    same("an answer inside and the box's top right corner at once");
    option->setEnabled(false);
    same("a control switched off");
}

} // namespace
