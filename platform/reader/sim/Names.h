#pragma once

// The names the field file and the control API give to a tag's states, the
// protocols and the chip variants: one table a value, read both ways, so the
// name a tag writes is always the one it reads back.

#include <cstddef>
#include <optional>
#include <string>

namespace sim {

template <class Value>
struct Named {
    Value value;
    const char* name;
};

// The name of `value` in `table`; `otherwise` for a value the table does not hold.
template <class Value, std::size_t N>
const char* NameIn(const Named<Value> (&table)[N], Value value, const char* otherwise)
{
    for (const Named<Value>& row : table)
        if (row.value == value)
            return row.name;
    return otherwise;
}

// The value `name` stands for in `table` (names are matched exactly).
template <class Value, std::size_t N>
std::optional<Value> ValueNamed(const Named<Value> (&table)[N], const std::string& name)
{
    for (const Named<Value>& row : table)
        if (name == row.name)
            return row.value;
    return std::nullopt;
}

} // namespace sim
