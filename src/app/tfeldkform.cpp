#include "tfeldkform.h"

namespace app {

TFeldKForm::TFeldKForm(QWidget *parent)
    : QDialog(parent)
{
}

} // namespace app
