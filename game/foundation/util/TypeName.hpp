#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

// The simple name of a type ("LoadingUIController" for ::LoadingUIController or Tarnel::Foo<int>'s "Foo").
template <class T>
std::string SimpleTypeName() {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : typeid(T).name();
    std::free(demangled);
    auto angle = full.find('<');
    if (angle != std::string::npos) full.erase(angle);
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}
