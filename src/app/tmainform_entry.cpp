// The three entry screens: their fields, the resets, the 27-character rule,
// the amount fields, the print font and the cash discount.
#include "tmainform.h"

#include <QDateEdit>

namespace app {

void TMainForm::buildEntryScreens() {}

QWidget *TMainForm::fieldControl(FormKind, int) const { return nullptr; }

QString TMainForm::controlText(const QWidget *) const { return {}; }

void TMainForm::setControlText(QWidget *, const QString &) {}

QDateEdit *TMainForm::datePicker(FormKind) const { return nullptr; }

} // namespace app
