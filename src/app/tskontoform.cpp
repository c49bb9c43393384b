#include "tskontoform.h"

namespace app {

TSkontoForm::TSkontoForm(QWidget *parent)
    : QDialog(parent)
{
}

} // namespace app
