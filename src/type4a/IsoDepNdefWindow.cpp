// The NFC type 4A pane and the Type 4A NDEF window: "NDEF messages
// management" opens that window beside the pane, and while both are open the
// window's NDEF-file options follow the pane's, which a capability container
// read sets.
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "shell/AppState.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "type4a/IsoDepPane.h"

namespace type4a {

void IsoDepPane::buildNdefWindowButton(QGroupBox* box, QGridLayout* g)
{
    cmdShowNDEF = new QPushButton(QStringLiteral("NDEF messages management"), box);
    cmdShowNDEF->setObjectName(QStringLiteral("cmdShowNDEF"));
    g->addWidget(cmdShowNDEF, 5, 0, 1, 4, Qt::AlignLeft);
    connect(cmdShowNDEF, &QPushButton::clicked, this, [this] { cmdShowNDEF_Click(); });
}

void IsoDepPane::cmdShowNDEF_Click()
{
    // Opening the window sends nothing here; its load sees this window open
    // and leaves the reader's protocol and registers as they are.
    tw::Windows().open(tw::win::NdefType4A, cmdShowNDEF->text());
    syncNdefWindowFileOptions();
}

void IsoDepPane::syncNdefWindowFileOptions()
{
    if (!tw::App().gWinOpenType4A)
        return;
    auto* ndefWindow = qobject_cast<frmQA70NX_NDEFmessage_Type4A*>(tw::Windows().find(tw::win::NdefType4A));
    if (!ndefWindow)
        return;
    std::array<bool, frmQA70NX_NDEFmessage_Type4A::kFileOptions> enabled{};
    for (size_t i = 0; i < enabled.size(); ++i)
        enabled[i] = optNDEFfileNumber[i]->isEnabled();
    ndefWindow->SetFileOptionsEnabled(enabled);
}

}  // namespace type4a
