#include "tumbenennenform.h"

namespace app {

TUmbenennenForm::TUmbenennenForm(QWidget *parent)
    : QDialog(parent)
{
}

} // namespace app
