// At a 14-point font and in Russian, every caption of the options window
// and of the share dialog shows whole: nothing is cut or drawn over.
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "gui/dialogs/share_dialog.h"
#include "gui/gui_test_registry.h"
#include "gui/window/window_fixture.h"

namespace {

// The program's font for as long as it lives.
class ApplicationFont {
 public:
  explicit ApplicationFont(int points) : saved_(QApplication::font()) {
    QFont font = saved_;
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  ~ApplicationFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

// The room the text of control needs. A push button is held to its text
// (and icon) alone: styles ask for a wider button than a short text needs.
QSize Needed(const QWidget& control) {
  const auto* button = qobject_cast<const QPushButton*>(&control);
  if (!button) return control.minimumSizeHint();
  const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
  // The mnemonic's '&' is not drawn, so it takes no room.
  const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
  return {text.width() + icon + 4, text.height()};
}

// Every visible label, button and box of top has the room its text asks for.
void CheckControlsFit(QWidget& top) {
  QApplication::processEvents();  // the layouts follow changed texts
  for (QWidget* control : top.findChildren<QWidget*>()) {
    const bool captioned = qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control) ||
                           qobject_cast<QComboBox*>(control);
    if (!captioned || !control->isVisible()) continue;
    const QSize needed = Needed(*control);
    const QString text = control->property("text").toString() + control->property("currentText").toString();
    QVERIFY2(control->width() >= needed.width() && control->height() >= needed.height(),
             qPrintable(QStringLiteral("\"%1\" is %2x%3, needs %4x%5")
                            .arg(text)
                            .arg(control->width())
                            .arg(control->height())
                            .arg(needed.width())
                            .arg(needed.height())));
  }
}

// Each entry's words fit its width, and the entries do not overlap.
void CheckPageListFits(gui::PageList& pages) {
  const QFontMetrics metrics(pages.font());
  for (int i = 0; i < pages.count(); ++i) {
    const QRect entry = pages.visualItemRect(pages.item(i));
    for (const QString& word : pages.item(i)->text().split(u' '))
      QVERIFY2(metrics.horizontalAdvance(word) < entry.width(), qPrintable(word));
    const QRect text = metrics.boundingRect(QRect(0, 0, entry.width(), 10000), Qt::AlignHCenter | Qt::TextWordWrap,
                                            pages.item(i)->text());
    QVERIFY2(pages.iconSize().height() + text.height() <= entry.height(), qPrintable(pages.item(i)->text()));
    if (i > 0) QVERIFY(pages.visualItemRect(pages.item(i - 1)).bottom() < entry.top());
  }
}

// The captions and the cells of every column but the last show whole.
void CheckColumnsFit(QTreeWidget& list) {
  for (int column = 0; column + 1 < list.columnCount(); ++column) {
    const int needed = std::max(list.header()->sectionSizeHint(column), static_cast<QAbstractItemView&>(list).sizeHintForColumn(column));
    QVERIFY2(list.columnWidth(column) >= needed, qPrintable(list.headerItem()->text(column)));
  }
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingIsCutAtALargeFontInRussian() {
    const ApplicationFont large(14);
    WindowFixture f(texts::FindLanguages(AMBREL_LANG_SOURCE_DIR "/../"));
    f.state.shares.Edit([&f](shares::VirtualDIR& t) { t.Add("Music", f.Folder("Music"), shares::VD_READ); });
    f.Show();
    QComboBox* cbLang = f.window->tsOptions->cbLang;
    cbLang->setFocus();
    for (int i = cbLang->currentIndex(); i < cbLang->findText(QStringLiteral("Русский")); ++i)
      QTest::keyClick(cbLang, Qt::Key_Down);
    QCOMPARE(f.window->bCancel->text().remove(u'&'), QStringLiteral("Отмена"));

    CheckPageListFits(*f.window->lvConfigMenu);
    for (int page : {gui::kSharesPage, gui::kConnectionsPage, gui::kOptionsPage, gui::kAboutPage}) {
      f.ClickPage(page);
      CheckControlsFit(*f.window);
    }
    f.window->tsShares->FillSharesList();
    CheckColumnsFit(*f.window->tsShares->lvShares);
    CheckColumnsFit(*f.window->tsConnections->lvConnections);

    gui::TfShares dialog(f.state.shares);
    dialog.show();
    CheckControlsFit(dialog);
  }
};

AMBREL_GUI_TEST(LayoutTest);

#include "layout_test.moc"
