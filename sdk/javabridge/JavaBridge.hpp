#pragma once
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace sdk::javabridge {

class JavaObject;
class JavaProxy;

using JavaValue = std::variant<std::monostate, bool, int, double, std::string, std::shared_ptr<JavaObject>,
                               std::shared_ptr<JavaProxy>>;
using JavaArgs = std::vector<JavaValue>;

// An object on the Java side. The platform's and plugins' classes are written in C++ here and
// reached only by class and method names, as the game would reach them on the device.
class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~JavaObject() = default;
    const std::string& className() const { return className_; }
    // Calls a method by name; an unknown method logs an error and returns nothing.
    JavaValue Call(const std::string& method, JavaArgs args = {});

protected:
    virtual bool Invoke(const std::string& method, JavaArgs& args, JavaValue& result);

private:
    std::string className_;
};

// The game's implementation of a Java interface; Java calls its methods on Java's threads.
class JavaProxy {
public:
    explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;
    const std::string& interfaceName() const { return interfaceName_; }
    virtual JavaValue Invoke(const std::string& method, JavaArgs args) = 0;

private:
    std::string interfaceName_;
};

class JavaClass {
public:
    explicit JavaClass(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool Exists() const;
    JavaValue CallStatic(const std::string& method, JavaArgs args = {}) const;
    JavaValue GetStatic(const std::string& field) const;
    // A new instance (null, with an error logged, when the class is unknown).
    std::shared_ptr<JavaObject> New(JavaArgs args = {}) const;

private:
    std::string name_;
};

struct JavaClassDefinition {
    std::function<std::shared_ptr<JavaObject>(JavaArgs&)> construct;
    std::function<bool(const std::string& method, JavaArgs& args, JavaValue& result)> statics;
    std::function<bool(const std::string& field, JavaValue& result)> fields;
};

class JavaBridge {
public:
    // The activity the game runs in ("currentActivity" of the player class).
    static std::shared_ptr<JavaObject> CurrentActivity();
    static constexpr const char* kPlayerClass = "com.brontix.engine.GamePlayer";
    static void Register(const std::string& className, JavaClassDefinition definition);
    // Records one bridge call or Java-side event in the "javabridge" log.
    static void Record(const std::string& kind, const std::string& what, const std::string& className);
};

// Typed reads of a value; wrong types give the fallback.
std::string AsString(const JavaValue& v, std::string fallback = "");
int AsInt(const JavaValue& v, int fallback = 0);
double AsDouble(const JavaValue& v, double fallback = 0);
std::shared_ptr<JavaObject> AsObject(const JavaValue& v);
std::shared_ptr<JavaProxy> AsProxy(const JavaValue& v);

}  // namespace sdk::javabridge
