// The commands of the three record lists: append, delete, update, take
// over, search and column sort.
#include "tmainform.h"

namespace app {

void TMainForm::buildRecordCommands() {}

} // namespace app
