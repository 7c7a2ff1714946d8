#pragma once

#include <QColor>
#include <QMainWindow>
#include <QVector>

#include <functional>

#include "shell/WidgetsForward.h"

// The program's multiple-document frame: the menus through which every console,
// tool and product window opens, the status bar whose first panel tells the
// state of the reader link, and the background colour.
class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    static constexpr const char* kCaption = "  QA70NX development software - 2.3.1 ";
    static constexpr quint32 kDesignBackColor = 0x00FFFFFF;   // white, as BGR

    QMdiArea* mdiArea;

    // Status bar: panel 1 the connection status, then the version and the maker.
    QLabel* StatusBarPanel1;
    QLabel* StatusBarPanel2;
    QLabel* StatusBarPanel3;
    // At the right: the simulated board's field window, shown only when the
    // reader library is the simulated board (it exports the control API).
    QPushButton* cmdSimulatedField;
    QLabel* StatusBarSettingsWarning;   // shown when the settings file is open to others
    QLabel* StatusBarRunStopped;        // where a run stopped by its window's close ended

    // Menus. A top menu is shown and enabled through its menuAction().
    QMenu* mnuQA70NXcommands;
    QAction* mnuShowQA70NXcommands;
    QAction* mnuShowQC70NXcommands;
    QAction* mnuShowQB70NXcommands;

    QMenu* mnuISO15693cmd;
    QMenu* mnuISO15693Type0;    // "NFC/RFID TAGS"
    QMenu* mnuISO15693Type1;    // "DYNAMIC NFC TAGS"
    QMenu* mnuISO15693Type2;    // "OTHERS"
    QMenu* mnuISO15693Type14;   // "NDEF Management"
    QVector<QAction*> mnuISO15693TagsProduct;
    QVector<QAction*> mnuISO15693DynamicTagsProduct;
    QVector<QAction*> mnuISO15693OthersProduct;
    QVector<QAction*> mnuISO15693NDEFproduct;

    QMenu* mnuISO14443Acmd;
    QVector<QAction*> mnuISO14443Aproduct;
    QMenu* mnuISO14443Bcmd;
    QVector<QAction*> mnuISO14443Bproduct;
    QMenu* mnuISO14443BPRIMEcmd;
    QAction* mnuISO14443BPRIMEproduct;
    QMenu* mnuISO18092cmd;
    QVector<QAction*> mnuISO18092product;
    QMenu* mnuTagEmulationcmd;
    QAction* mnuType4ATagEmulation;

    QMenu* mnuTool;
    QAction* mnuShowQA70NX_DemoKitTools;
    QAction* mnuCRCcalculation;
    QAction* mnuShowTagDetectionTool;
    QAction* mnuShowAutoDetectTool;
    QAction* mnuShowScriptTool;
    QAction* mnuShowMementoFile;
    QAction* mnuShowNDEFmessageCreatorTool;

    QMenu* mnuHelp;
    QAction* mnuHexorelExe;
    QAction* mnubackgroundcolor;
    QAction* mnuScriptHelp;
    QAction* mnuabout;

    // The top menus, in menu-bar order.
    QVector<QMenu*> topMenus() const;

    void MDIForm_Load();
    void MDIForm_Terminate();

    // Product items hand their caption to the product dispatch.
    void ProductItem_Click(QAction* item);
    void mnuShowQA70NXcommands_Click();
    void mnuShowQB70NXcommands_Click();
    void mnuShowQC70NXcommands_Click();
    void mnuShowQA70NX_DemoKitTools_Click();
    void mnuCRCcalculation_Click();
    void mnuShowTagDetectionTool_Click();
    void mnuShowAutoDetectTool_Click();
    void mnuShowScriptTool_Click();
    void mnuShowMementoFile_Click();
    void mnuShowNDEFmessageCreatorTool_Click();
    void mnuType4ATagEmulation_Click();
    void mnuHexorelExe_Click();
    void mnubackgroundcolor_Click();
    void mnuScriptHelp_Click();
    void mnuabout_Click();
    void mnuISO14443BPRIMEproduct_Click();

    // Background colour as Basic keeps it: 0x00BBGGRR.
    quint32 backColor() const { return backColor_; }
    void setBackColor(quint32 bgr);
    static QColor FromBgr(quint32 bgr);
    static quint32 ToBgr(const QColor& color);

    // Appends to the caption (the detection window's chip suffix).
    void appendCaption(const QString& suffix);

    // How the access-code dialog is run (modal); tests answer it instead.
    std::function<int(class frm_Password&)> runPasswordDialog;
    // What ends the program after the shut-down steps; tests record it instead.
    std::function<void()> endProgram;
    bool terminated() const { return terminated_; }

    // The tool items' "tag set": the tag and NDEF windows that compete for the reader.
    static const QStringList& TagSet();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showSettingsWarning(const QString& warning);
    void buildMenus();
    void openConsole(const QString& name, bool* flag, const QAction* item);
    QMenu* addTopMenu(const QString& caption);

    quint32 backColor_ = kDesignBackColor;
    bool terminated_ = false;
};
