#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tw {

// The ordered buffer of memory blocks the tag windows share: a block operation
// clears it, appends one text per block (hex data or a short message in its
// place) and lists it. Items are numbered from 1.
class Memoire {
public:
    void AddItem(const QString& item);
    qint32 Size() const;
    void Clear();
    // Keeps the first `count` items and drops the rest.
    void KeepFirst(qint32 count);

    // Item i, 1 <= i <= Size(). Any other index throws std::out_of_range:
    // reading outside the buffer is the caller's error and must reach it.
    const QString& Contenu(qint32 index) const;

    // The whole collection (read and replace).
    const QStringList& Items() const { return items_; }
    void SetContenu(const QStringList& items) { items_ = items; }

private:
    QStringList items_;
};

} // namespace tw
