#include "ttoprintform.h"

namespace app {

TToPrintForm::TToPrintForm(QWidget *parent)
    : QDialog(parent)
{
}

} // namespace app
