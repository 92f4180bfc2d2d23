#pragma once
// A list's choices as the user means them.
#include <functional>

class QComboBox;
class QObject;

namespace vorn {

// Runs `chosen` with the list's entry whenever an entry is chosen: by the
// program or the user choosing another entry, and by the user choosing the
// entry the list already shows, which Qt does not count as a change but the
// user means as a choice. Once per choice. `context` ends the connection.
void OnChoice(QComboBox* list, QObject* context, std::function<void(int)> chosen);

}  // namespace vorn
