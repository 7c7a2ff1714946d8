#pragma once

// The widget classes the windows and panels hold as pointers, declared once.
// A window header names its controls by pointer only, so it needs no widget
// header of its own; its source file includes the ones it builds.

#include <QtCore/qglobal.h>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class QTableWidgetItem;
class QTextEdit;
class QWidget;
QT_END_NAMESPACE

namespace tw {
class LogView;
} // namespace tw
