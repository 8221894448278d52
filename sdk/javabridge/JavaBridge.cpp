/*
 * Lets game code reach C++ objects through Java class and method names. JavaClass looks a name up
 * in a mutex-guarded registry and runs the definition's constructor, static or field function,
 * while JavaObject::Call hands the method name to the object's own Invoke. The first lookup
 * registers the platform and plugin classes. Work meant for another thread goes through
 * SdkHub::Post, and an unknown name logs an error and yields an empty value or null.
 */
#include "sdk/javabridge/JavaBridge.hpp"

#include <map>
#include <mutex>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Subsystem.hpp"
#include "sdk/common/AdScreen.hpp"
#include "sdk/common/SdkHub.hpp"
#include "sdk/zorvan/ZorvanPlugin.hpp"

namespace sdk::javabridge {

namespace {
// Guards the map only while it is searched or changed; the functions of a definition run without
// it.
std::mutex registryMutex;
std::map<std::string, JavaClassDefinition>& Registry() {
    static std::map<std::string, JavaClassDefinition> registry;
    return registry;
}

class Application : public JavaObject {
public:
    Application() : JavaObject("android.app.Application") {}
};

class Activity : public JavaObject {
public:
    Activity() : JavaObject("android.app.Activity"), application_(std::make_shared<Application>()) {}

protected:
    bool Invoke(const std::string& method, JavaArgs& args, JavaValue& result) override {
        if (method == "getApplication") {
            result = std::static_pointer_cast<JavaObject>(application_);
            return true;
        }
        if (method == "runOnUiThread") {
            auto runnable = args.empty() ? nullptr : AsProxy(args[0]);
            // The lambda shares ownership of the proxy, so it survives until run is called. A
            // missing or wrong argument posts nothing, yet the method still counts as found.
            if (runnable) common::SdkHub::Get().Post(0, [runnable] { runnable->Invoke("run", {}); }, "android-ui");
            return true;
        }
        return false;
    }

private:
    std::shared_ptr<Application> application_;
};

class Toast : public JavaObject {
public:
    Toast(std::string text, int duration) : JavaObject("android.widget.Toast"), text_(std::move(text)), duration_(duration) {}

protected:
    bool Invoke(const std::string& method, JavaArgs&, JavaValue&) override {
        if (method != "show") return false;
        common::SdkHub::Get().Record("javabridge", "event", "Toast.show", {{"text", text_}});
        // Duration 1 gives 3.5 seconds; any other number, including the 0 used when the argument
        // is missing, gives 2.
        double seconds = duration_ == 1 ? 3.5 : 2.0;
        std::string text = text_;
        // Toasts are drawn by the game's thread: hand the text over.
        common::SdkHub::Get().Post(0, [text, seconds] { common::AdScreen::Get().ShowToast(text, seconds); });
        return true;
    }

private:
    std::string text_;
    int duration_;
};

// Keeps one activity with the runtime, so repeated currentActivity reads return the same object
// and the same application.
struct ActivityHolder : eng::Subsystem {
    std::shared_ptr<JavaObject> activity = std::make_shared<Activity>();
};

void RegisterPlatformClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        JavaBridge::Register(JavaBridge::kPlayerClass,
                             {nullptr, nullptr, [](const std::string& field, JavaValue& out) {
                                  if (field != "currentActivity") return false;
                                  out = JavaBridge::CurrentActivity();
                                  return true;
                              }});
        JavaBridge::Register("android.widget.Toast",
                             {nullptr,
                              [](const std::string& method, JavaArgs& args, JavaValue& out) {
                                  if (method != "makeText") return false;
                                  // The first argument is not read. For example makeText(activity,
                                  // "Hi", 1) makes a toast "Hi" shown for 3.5 seconds.
                                  std::string text = args.size() > 1 ? AsString(args[1]) : "";
                                  int duration = args.size() > 2 ? AsInt(args[2]) : 0;
                                  out = std::static_pointer_cast<JavaObject>(std::make_shared<Toast>(text, duration));
                                  return true;
                              },
                              nullptr});
        // This runs inside call_once, so plugin registration may call Register but must not look a
        // class up: Find would enter the same once_flag again.
        zorvan::RegisterPluginClasses();
    });
}

const JavaClassDefinition* Find(const std::string& name) {
    // Must come before the lock, because registration takes registryMutex itself and the mutex is
    // not recursive.
    RegisterPlatformClasses();
    std::lock_guard lock(registryMutex);
    auto it = Registry().find(name);
    // The pointer is used after the lock is gone. That works because map entries keep their
    // address as others are added and nothing here erases one; registering the same name again
    // overwrites the entry in place.
    return it == Registry().end() ? nullptr : &it->second;
}
}  // namespace

void JavaBridge::Register(const std::string& className, JavaClassDefinition definition) {
    std::lock_guard lock(registryMutex);
    Registry()[className] = std::move(definition);
}

std::shared_ptr<JavaObject> JavaBridge::CurrentActivity() {
    return eng::Runtime::Current().GetSubsystem<ActivityHolder>().activity;
}

void JavaBridge::Record(const std::string& kind, const std::string& what, const std::string& className) {
    common::SdkHub::Get().Record("javabridge", kind, what, {{"class", className}});
}

JavaValue JavaObject::Call(const std::string& method, JavaArgs args) {
    // Recorded before the lookup, so calls to unknown methods also appear in the log.
    JavaBridge::Record("call", method, className_);
    JavaValue result;
    if (!Invoke(method, args, result)) eng::LogError("Java: no method " + method + " on " + className_);
    return result;
}

// Subclasses return false for names they do not know; Call turns that into the error.
bool JavaObject::Invoke(const std::string&, JavaArgs&, JavaValue&) { return false; }

bool JavaClass::Exists() const { return Find(name_) != nullptr; }

JavaValue JavaClass::CallStatic(const std::string& method, JavaArgs args) const {
    JavaBridge::Record("callStatic", method, name_);
    JavaValue result;
    const auto* def = Find(name_);
    // An unknown class, a class without statics and an unknown method all end in this same error
    // and, unless the function wrote a result, an empty value.
    if (!def || !def->statics || !def->statics(method, args, result))
        eng::LogError("Java: no static method " + method + " on " + name_);
    return result;
}

JavaValue JavaClass::GetStatic(const std::string& field) const {
    JavaValue result;
    const auto* def = Find(name_);
    if (!def || !def->fields || !def->fields(field, result)) eng::LogError("Java: no static field " + field + " on " + name_);
    return result;
}

std::shared_ptr<JavaObject> JavaClass::New(JavaArgs args) const {
    JavaBridge::Record("new", name_, name_);
    const auto* def = Find(name_);
    if (!def || !def->construct) {
        eng::LogError("Java: class not found: " + name_);
        return nullptr;
    }
    return def->construct(args);
}

std::string AsString(const JavaValue& v, std::string fallback) {
    auto* s = std::get_if<std::string>(&v);
    return s ? *s : fallback;
}
// Only an int matches: a double of 1.0 gives the fallback, whereas AsDouble accepts an int and
// widens it.
int AsInt(const JavaValue& v, int fallback) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    return fallback;
}
double AsDouble(const JavaValue& v, double fallback) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<int>(&v)) return *i;
    return fallback;
}
std::shared_ptr<JavaObject> AsObject(const JavaValue& v) {
    auto* o = std::get_if<std::shared_ptr<JavaObject>>(&v);
    return o ? *o : nullptr;
}
std::shared_ptr<JavaProxy> AsProxy(const JavaValue& v) {
    auto* p = std::get_if<std::shared_ptr<JavaProxy>>(&v);
    return p ? *p : nullptr;
}

}  // namespace sdk::javabridge
