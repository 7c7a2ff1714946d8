#include "type4a/IsoDepPane.h"
#include "type4a/Type4AWindowHost.h"

namespace type4a {

// The block layer's pane: the ISO-DEP blocks and type-4 commands of the NFC
// type 4A page.
std::unique_ptr<Type4APane> CreateType4APane(Type4AWindowHost& host, QWidget* parent)
{
    return std::make_unique<IsoDepPane>(host, parent);
}

}  // namespace type4a
