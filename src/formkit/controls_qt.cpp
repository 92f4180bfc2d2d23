#include "formkit/controls_qt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

#include "common/qtext_qt.h"
#include "formkit/fields_qt.h"

namespace vorn {

QString IndexedName(const char* name, int index) { return Q(name) + u'(' + QString::number(index) + u')'; }

namespace {

// `family` at `points` on Windows, where it is installed; elsewhere the
// desktop's own face at that size (see ClassicFont).
QFont WindowsFace(const char* family, qreal points) {
#ifdef _WIN32
  QFont font(QString::fromLatin1(family));
#else
  (void)family;
  QFont font = QApplication::font();
#endif
  font.setPointSizeF(points);
  return font;
}

}  // namespace

QFont ClassicFont(qreal points) { return WindowsFace("MS Sans Serif", points); }

QFont SmallFont() { return WindowsFace("Arial", 6.75); }

namespace {

// Windows shows a tool window without activating it; a dialog the user opens
// must still take the keyboard, so it asks for activation once it is shown.
class ActivateWhenShown : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, dialog, [dialog] {
        if (dialog->isVisible() && !dialog->isActiveWindow()) dialog->activateWindow();
      });
    }
    return false;
  }
};

}  // namespace

void MakeToolDialog(QDialog* dialog, const char* name, const char* caption) {
  dialog->setObjectName(Q(name));
  dialog->setWindowTitle(Q(caption));
  dialog->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->installEventFilter(new ActivateWhenShown(dialog));
}

QCheckBox* NewCheck(QWidget* parent, const QString& name, const char* caption, bool ticked) {
  auto* box = new QCheckBox(Q(caption), parent);
  box->setObjectName(name);
  box->setChecked(ticked);
  return box;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const char* caption) {
  auto* label = new QLabel(Q(caption), parent);
  label->setObjectName(name);
  return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const char* caption) {
  auto* button = new QPushButton(Q(caption), parent);
  button->setObjectName(name);
  return button;
}

NumberBox* NewNumberBox(QWidget* parent, const QString& name, const char* text, int typedLimit) {
  auto* box = new NumberBox(typedLimit, parent);
  box->setObjectName(name);
  box->setText(Q(text));
  const int digit = box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  box->setFixedWidth(digit * (typedLimit + 2) + 10);
  return box;
}

QComboBox* NewList(QWidget* parent, const QString& name, std::span<const char* const> entries) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  for (const char* entry : entries) list->addItem(Q(entry));
  list->setCurrentIndex(-1);
  return list;
}

namespace {

// The application's own style, but a combo box's list drops down below it.
class DropDownStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
  // The opened list highlights its own row, which Qt moves only for keys it
  // handles itself; a change of the entry by anyone else must move it too,
  // or Enter would go back to the old row.
  connect(this, &QComboBox::currentIndexChanged, this, &DropDownList::HighlightCurrent);
}

void DropDownList::HighlightCurrent() {
  const int row = currentIndex();
  if (!styled_ || !view()->isVisible() || row < 0) return;
  view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
}

void DropDownList::showPopup() {
  if (!styled_) {
    // Set at the first opening, before the list is made: a style of its own
    // made with the window would cost every start.
    styled_ = true;
    auto* style = new DropDownStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(this);
    setStyle(style);
    view()->installEventFilter(this);
  }
  if (opening_) opening_();
  QComboBox::showPopup();
}

bool DropDownList::eventFilter(QObject* watched, QEvent* event) {
  // Qt's opened list closes on Enter while the key is still being matched
  // against shortcuts, so the window's own Enter fires as well. Taking the
  // shortcut check keeps the key from the window; the key press then closes
  // the list here, as Qt would have.
  const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
  if (key && watched == view() && view()->isVisible()) {
    const int code = static_cast<QKeyEvent*>(event)->key();
    if (code == Qt::Key_Return || code == Qt::Key_Enter) {
      event->accept();
      if (event->type() == QEvent::KeyPress) ChooseHighlighted();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void DropDownList::ChooseHighlighted() {
  const QModelIndex index = view()->currentIndex();
  if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled)) return;
  hidePopup();
  const int row = index.row();
  if (row != currentIndex()) setCurrentIndex(row);
  emit activated(row);
  emit textActivated(itemText(row));
}

DialogFoot AddDialogFoot(QDialog* dialog, QBoxLayout* layout, const char* resetName) {
  auto* rule = new QFrame(dialog);
  rule->setObjectName(QStringLiteral("Frame1"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  layout->addWidget(rule);

  DialogFoot foot{NewButton(dialog, QStringLiteral("Command1"), "Accept"),
                  NewButton(dialog, QStringLiteral("Command2"), "Cancel"), NewButton(dialog, Q(resetName), "Reset to Default")};
  foot.accept->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(foot.reset);
  row->addStretch(1);
  row->addWidget(foot.accept);
  row->addWidget(foot.cancel);
  layout->addLayout(row);
  QObject::connect(foot.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return foot;
}

}  // namespace vorn
