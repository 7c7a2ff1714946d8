#include "shell/Memoire.h"

#include <stdexcept>

namespace tw {

void Memoire::AddItem(const QString& item) { items_.append(item); }

qint32 Memoire::Size() const { return static_cast<qint32>(items_.size()); }

void Memoire::Clear() { items_.clear(); }

void Memoire::KeepFirst(qint32 count)
{
    if (count >= 0 && count < items_.size())
        items_.resize(count);
}

const QString& Memoire::Contenu(qint32 index) const
{
    if (index < 1 || index > items_.size())
        throw std::out_of_range("Memoire::Contenu: index " + std::to_string(index)
                                + " outside 1.." + std::to_string(items_.size()));
    return items_.at(index - 1);
}

} // namespace tw
