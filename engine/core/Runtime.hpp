/*
 * Declares the world object that owns objects, scenes, subsystems and the clock, together with the
 * free functions and templates through which other code copies, destroys and searches objects. The
 * component templates reduce their work to whole objects: they note a component's index, copy the
 * object that holds it and pick the same index in the copy. Searches walk the objects of the
 * current Runtime with a callback that tells the walk whether to go on. Subsystems are made on
 * first request and kept by type, so asking for one can create it. An asynchronous load is
 * followed through a shared AsyncOperation, and scenes are filled by builder functions registered
 * in SceneManager.
 */
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Subsystem.hpp"

namespace eng {

// Forward declarations are enough here because the class holds these types only through smart
// pointers and references. Code that uses prefs(), resources() or routines() for more than passing
// the reference on must include the full type.
class Prefs;
class ResourceCache;
class RoutineScheduler;
class AsyncOperation;

// The clock is held by unique_ptr, so the options can be moved but not copied: a caller with a
// named RuntimeOptions passes it with std::move.
struct RuntimeOptions {
    std::unique_ptr<Clock> clock;               // system clock when empty
    std::filesystem::path dataDir;              // preference store, logs, reports
    std::filesystem::path contentDir;           // content/ of the source tree when empty
    bool headless = true;
};

// The world: objects, scenes, time, routines and the frame loop. One is current at a time.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    // Must be defined where Prefs, ResourceCache, RoutineScheduler, PendingDestroy and PendingLoad
    // are complete types, since unique_ptr cannot delete an incomplete one. Defaulting it in this
    // header would break the build of files that include it.
    ~Runtime();
    // Declaring the copy operations as deleted also leaves the class without move operations, so a
    // Runtime stays at one address for its whole life and raw pointers to it hold until it is
    // destroyed.
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull();

    // One frame: fixed steps owed by scaled time, then the frame steps.
    void Frame();
    bool QuitRequested() const { return quitRequested_; }
    // Only sets a flag and returns, so the code after the call still runs. Whoever drives Frame()
    // has to look at QuitRequested() to learn of it.
    void RequestQuit() { quitRequested_ = true; }
    // Application events: sent to the components of active objects.
    void RaisePause(bool paused);
    void RaiseFocus(bool focused);
    void RaiseQuit();

    const Clock& clock() const { return *clock_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    bool headless() const { return headless_; }
    Prefs& prefs() { return *prefs_; }
    ResourceCache& resources() { return *resources_; }
    RoutineScheduler& routines() { return *routines_; }

    // T must derive from Subsystem and have a default constructor. The key is the exact type named
    // in the call, so asking for a base class and for its derived class gives two separate
    // modules. The returned reference survives later growth of the vector, because the vector
    // moves the owning pointers and not the modules.
    template <class T>
    T& GetSubsystem() {
        auto key = std::type_index(typeid(T));
        auto it = subsystemIndex_.find(key);
        if (it != subsystemIndex_.end()) return static_cast<T&>(*subsystems_[it->second]);
        // The constructor of T finishes before the push, so it may itself request other
        // subsystems: they are stored first and this one lands after them. Two constructors that
        // request each other would recurse without end, as neither is in the index yet.
        subsystems_.push_back(std::make_unique<T>());
        // The position is read after the push for the same reason. If T's constructor added two
        // modules to an empty list, T sits at 2 and size() - 1 gives 2; a position noted
        // beforehand would have been 0.
        subsystemIndex_[key] = subsystems_.size() - 1;
        return static_cast<T&>(*subsystems_.back());
    }
    // Lookup without creation: null means that no one has requested T through GetSubsystem yet. It
    // suits code that should not bring a module to life just by asking, such as cleanup.
    template <class T>
    T* FindSubsystem() {
        auto it = subsystemIndex_.find(std::type_index(typeid(T)));
        return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(subsystems_[it->second].get());
    }

    // --- objects ---
    SceneObject* CreateObject(std::string name, Transform* parent);
    // Templates live, inactive, in a store outside the scenes and survive scene loads.
    SceneObject* CreateTemplate(std::string name);
    SceneObject* FindTemplate(std::string_view name) const;
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);
    SceneObject* Instantiate(const SceneObject& original, Transform* parent, const Vector3* position,
                             const Quaternion* rotation, bool worldPositionStays);
    void DontDestroyOnLoad(SceneObject* object);

    // Objects in loaded scenes, in scene load order then hierarchy order.
    void ForEachObject(const std::function<bool(SceneObject&)>& fn, bool includeInactive) const;

    // --- scenes ---
    Scene& activeScene() { return *activeScene_; }
    Scene& templateStore() { return *templates_; }
    Scene& dontDestroyOnLoadScene() { return *ddol_; }
    // Returns its own list, so the list stays intact if scenes come or go during a loop over it.
    // The Scene pointers in it are not owning and can still go stale when a scene is freed.
    std::vector<Scene*> LoadedScenes() const;
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // --- time ---
    double time() const { return time_; }
    // Code shared by fixed and per-frame steps can use this one value: with the defaults it reads
    // 0.02 inside a fixed step and the frame's own length outside. unscaledDeltaTime() and time()
    // have no such switch and return their fields in both cases.
    double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double fixedTime() const { return fixedTime_; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(double v);
    double timeScale() const { return timeScale_; }
    void SetTimeScale(double v);
    int frameCount() const { return frameCount_; }
    // Reads the clock on each call, so two calls in one frame can differ. time() and
    // unscaledTime() return stored values instead.
    double realtimeSinceStartup() const { return clock_->Now() - startReal_; }
    double maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(double v) { maximumDeltaTime_ = v; }
    bool inFixedStep() const { return inFixedStep_; }
    bool inFrame() const { return inFrame_; }

    // Internal: behaviour and object life cycle.
    void OnComponentAttached(Component& component);
    void SetBehaviourEnabled(Behaviour& behaviour, bool value);
    void SetObjectActive(SceneObject& object, bool value);
    void OnParentChanged(SceneObject& object, Transform* oldParent);

private:
    struct PendingDestroy;
    struct PendingLoad;

    void RunPendingStarts();
    void ForEachBehaviour(const std::function<void(Behaviour&)>& fn);
    void SortBehaviours();
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void MarkActive(SceneObject& object, bool value, std::vector<Ref<SceneObject>>& changed);
    void RefreshActive(SceneObject& object, bool parentActive);
    void CallAwakeAndEnable(Component& component);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void DisableForDestroy(SceneObject& object);
    void CallDestroy(SceneObject& object);
    void FreeObject(SceneObject& object);
    void RunDeferredDestruction();
    void RunPendingLoads();
    bool QueueLoad(int buildIndex, const std::string& name, std::shared_ptr<AsyncOperation> op);
    void PerformLoad(int buildIndex, const std::string& name);
    void SetScene(SceneObject& object, Scene* scene);
    SceneObject* CloneHierarchy(const SceneObject& original, std::unordered_map<uint32_t, Object*>& map);
    void ActivateScene(Scene& scene);
    void Send(const std::function<void(Component&)>& fn);

    std::unique_ptr<Clock> clock_;
    std::filesystem::path dataDir_;
    std::filesystem::path contentDir_;
    bool headless_ = true;

    // Keyed by raw address, so a plain SceneObject* leads to its owner in one lookup. Erasing an
    // entry frees the object, and raw pointers to it held elsewhere dangle from then on.
    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
    // Each Scene is allocated on its own, so its address stays the same when this vector grows.
    // The three raw pointers below own nothing and depend on that.
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes and the special ones
    Scene* activeScene_ = nullptr;
    Scene* templates_ = nullptr;
    Scene* ddol_ = nullptr;
    int nextLoadOrder_ = 1;
    uint64_t nextSeq_ = 1;
    int suspendActivation_ = 0;

    // Non-owning: a behaviour has to leave this list before its memory is freed, or a later walk
    // would follow a dead pointer.
    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    std::vector<std::unique_ptr<PendingDestroy>> pendingDestroys_;
    std::vector<std::unique_ptr<PendingLoad>> pendingLoads_;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    // Maps a type to a position in subsystems_. Removing or reordering entries there would make
    // these positions point at the wrong module, and the static_cast in GetSubsystem would not
    // notice.
    std::unordered_map<std::type_index, size_t> subsystemIndex_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<ResourceCache> resources_;
    std::unique_ptr<RoutineScheduler> routines_;

    double startReal_ = 0;
    double lastReal_ = 0;
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double fixedTime_ = 0;
    // In seconds: 0.02 gives 50 fixed steps for each second of scaled time.
    double fixedDeltaTime_ = 0.02;
    double timeScale_ = 1;
    double maximumDeltaTime_ = 1.0 / 3.0;
    int frameCount_ = 0;
    // Selects what deltaTime() returns, so it must be true for the fixed steps alone; left on,
    // per-frame code would read the fixed step as its frame length.
    bool inFixedStep_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitRaised_ = false;
    Runtime* previous_ = nullptr;
};

// Progress of an asynchronous scene load.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    // When false, the load holds at 0.9 until it is set again.
    bool allowSceneActivation = true;
    // Empty until someone sets it. Calling an empty std::function throws std::bad_function_call,
    // so test it before the call.
    std::function<void()> completed;
};

// Free functions in the engine's usual shape.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
namespace detail {
// These two form a pair: the index taken from the original is used on the copy, which works only
// while a copy keeps its components in the original's order. If the copy has component 2 where the
// original had it, the caller gets the matching one.
size_t ComponentIndex(const Component& component);
Component* ComponentAt(SceneObject* object, size_t index);
}  // namespace detail

// Copies the component's object and returns the copy's counterpart.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false)
    requires std::is_base_of_v<Component, T>
{
    size_t i = detail::ComponentIndex(original);
    return dynamic_cast<T*>(detail::ComponentAt(Instantiate(original.sceneObject(), parent, worldPositionStays), i));
}
template <class T>
T* Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr)
    requires std::is_base_of_v<Component, T>
{
    size_t i = detail::ComponentIndex(original);
    return dynamic_cast<T*>(detail::ComponentAt(Instantiate(original.sceneObject(), position, rotation, parent), i));
}

// Handles, as catalogues and components hold them; an empty handle logs an error and copies nothing.
SceneObject* Instantiate(const Ref<SceneObject>& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject* Instantiate(const Ref<SceneObject>& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
namespace detail {
// The callers below stop when this returns true, so its result has to follow the empty argument.
// The second argument names the operation.
bool ReportEmpty(bool empty, const char* what);
}  // namespace detail
// Unwraps the handle once, then passes a plain reference to the component overload, so both forms
// copy in the same way. The constraint leaves Ref<SceneObject> to the non-template overload above.
template <class T>
T* Instantiate(const Ref<T>& original, Transform* parent = nullptr, bool worldPositionStays = false)
    requires std::is_base_of_v<Component, T>
{
    T* target = original.Get();
    if (detail::ReportEmpty(!target, "Instantiate")) return nullptr;
    return Instantiate(*target, parent, worldPositionStays);
}
template <class T>
T* Instantiate(const Ref<T>& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr)
    requires std::is_base_of_v<Component, T>
{
    T* target = original.Get();
    if (detail::ReportEmpty(!target, "Instantiate")) return nullptr;
    return Instantiate(*target, position, rotation, parent);
}

void Destroy(SceneObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void Destroy(const Ref<SceneObject>& object, float delay = 0);
// The cast to Component* selects the pointer overload explicitly, whatever the derived type T is.
template <class T>
void Destroy(const Ref<T>& component, float delay = 0)
    requires std::is_base_of_v<Component, T>
{
    T* target = component.Get();
    if (!detail::ReportEmpty(!target, "Destroy")) Destroy(static_cast<Component*>(target), delay);
}
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(SceneObject* object);

// Returns the first match in walk order, or null. dynamic_cast also accepts types derived from T.
// Only the object's active state is tested, so a disabled behaviour on an active object is still
// found.
template <class T>
T* FindFirstObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Runtime::Current().ForEachObject(
        [&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return true;
            for (auto& c : o.components()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    // False ends the walk. Going on would let a later match overwrite the first.
                    return false;
                }
            }
            return true;
        },
        includeInactive);
    return found;
}

// Adds every matching component, so one object with two of them appears twice in the result. The
// pointers do not own anything: use them before the objects can be destroyed.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Runtime::Current().ForEachObject(
        [&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return true;
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

namespace SceneManager {
using Builder = std::function<void(Scene&)>;
// Build-index scenes and named test scenes; registered by content.
void Register(int buildIndex, std::string name, Builder builder);
// Takes no build index, so a scene registered this way is loaded by its name.
void RegisterNamed(std::string name, Builder builder);
bool Has(int buildIndex);
bool Has(const std::string& name);
// The build index of a registered scene; -1 for a named-only scene or an unknown name.
int BuildIndexOf(const std::string& name);
int sceneCountInBuildSettings();
void LoadScene(int buildIndex);
void LoadScene(const std::string& name);
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
Scene& GetActiveScene();
}  // namespace SceneManager

}  // namespace eng
