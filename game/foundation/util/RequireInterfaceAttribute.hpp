#pragma once
#include <typeindex>

// Marks an object field that must hold something of `requiredType`; only editors look at it.
struct RequireInterfaceAttribute {
    std::type_index requiredType;
};
