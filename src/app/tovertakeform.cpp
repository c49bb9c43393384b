#include "tovertakeform.h"

namespace app {

TOverTakeForm::TOverTakeForm(QWidget *parent)
    : QDialog(parent)
{
}

} // namespace app
