#include "type4a/Type4AWindowHost.h"

namespace type4a {

// The block layer's pane is not built yet: the NFC type 4A page stays empty.
// The block layer replaces this definition with its own.
std::unique_ptr<Type4APane> CreateType4APane(Type4AWindowHost&, QWidget*)
{
    return nullptr;
}

}  // namespace type4a
