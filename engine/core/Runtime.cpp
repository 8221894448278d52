/*
 * Drives one engine runtime: it owns the scenes and objects, runs each frame's phases in a fixed
 * order, and moves components through creation, enabling, start and destruction. Objects live in
 * objects_, while scene roots, transform children and behaviours_ are plain pointers into it, so
 * whatever frees an object must unlink it first. User steps can create, disable or destroy almost
 * anything, so loops copy lists, hold Ref handles and re-check state after each call. While
 * suspendActivation_ is above zero, new components get no creation or enable step; scene builds
 * and cloning use this to finish wiring first. Queued destruction and scene loads run at the end
 * of Frame.
 */
#include "engine/core/Runtime.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/RoutineScheduler.hpp"

namespace eng {
namespace {
// The innermost live runtime. Each constructor keeps the one before it and the destructor puts
// that back, so nested runtimes must end in reverse order of creation.
Runtime* current = nullptr;

// A buildIndex of -1 marks a scene that was registered by name alone.
struct SceneEntry {
    int buildIndex = -1;
    std::string name;
    SceneManager::Builder builder;
};
// Register fills both maps and RegisterNamed fills only `named`, so a scene may be reachable by
// name without having an index.
struct SceneTable {
    std::map<int, SceneEntry> byIndex;
    std::map<std::string, SceneEntry> named;
};
// Built on first use, so scenes can be registered before main runs. The table belongs to the
// process, not to a runtime.
SceneTable& Scenes() {
    static SceneTable t;
    return t;
}

// A variable that is set but empty counts as unset, and the search moves on to the next choice.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "brontix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/brontix";
    return std::filesystem::temp_directory_path() / "brontix";
}
}  // namespace

// One queued destruction; each Destroy overload fills just one of the two handles. `at` is in
// scaled game time, so a time scale of zero holds back delayed entries.
struct Runtime::PendingDestroy {
    Ref<SceneObject> object;
    Ref<Component> component;
    double at = 0;
};

// A negative buildIndex means that the scene is looked up by name.
struct Runtime::PendingLoad {
    int buildIndex = -1;
    std::string name;
    std::shared_ptr<AsyncOperation> op;  // null for a plain load
};

// ---------------------------------------------------------------- runtime

Runtime::Runtime(RuntimeOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_unique<SystemClock>()),
      dataDir_(options.dataDir.empty() ? DefaultDataDir() : options.dataDir),
      contentDir_(options.contentDir.empty() ? std::filesystem::path(BRONTIX_CONTENT_DIR) : options.contentDir),
      headless_(options.headless) {
    previous_ = current;
    current = this;
    // With an error code the call reports failure instead of throwing; the runtime logs it and
    // carries on without the folder.
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) LogError("Cannot create data folder " + dataDir_.string() + ": " + ec.message());

    // Scenes are held through unique_ptr, so the returned pointer stays valid when scenes_ grows.
    auto make = [&](std::string name, int order) {
        scenes_.push_back(std::make_unique<Scene>());
        Scene* s = scenes_.back().get();
        s->name = std::move(name);
        s->loadOrder = order;
        s->isLoaded = true;
        return s;
    };
    ddol_ = make("DontDestroyOnLoad", 0);
    templates_ = make("Templates", -1);
    // Templates count as not loaded, so PerformLoad has to exempt this scene by pointer when it
    // erases unloaded ones.
    templates_->isLoaded = false;
    activeScene_ = make("Untitled", nextLoadOrder_++);

    // Both start at the same moment, so the first frame measures only the time since construction.
    startReal_ = lastReal_ = clock_->Now();
    routines_ = std::make_unique<RoutineScheduler>();
    prefs_ = std::make_unique<Prefs>(dataDir_ / "prefs.json");
    resources_ = std::make_unique<ResourceCache>(contentDir_ / "resources");
}

Runtime::~Runtime() {
    // Tear down scenes first so components can still reach the runtime; routines go before their owners.
    routines_->Clear();
    // Objects that disable or destroy steps create from here on get no creation step of their own.
    ++suspendActivation_;
    // Gathered up front because DestroyNow erases each root from its scene's list.
    std::vector<SceneObject*> roots;
    for (auto& s : scenes_)
        for (auto* r : s->roots) roots.push_back(r);
    for (auto* r : roots) DestroyNow(*r);
    // The scheduler object must outlive the loop above, since destroying a behaviour still calls
    // StopAll on it. `current` is restored last, so everything before can still reach this
    // runtime.
    routines_.reset();
    subsystems_.clear();
    resources_.reset();
    prefs_.reset();
    current = previous_;
}

// Aborts when there is no runtime, so callers need no null check. Code that can do without one
// uses CurrentOrNull.
Runtime& Runtime::Current() {
    if (!current) {
        LogError("No engine runtime is running");
        std::abort();
    }
    return *current;
}
Runtime* Runtime::CurrentOrNull() { return current; }

// A step of zero would keep the fixed-step loop in Frame from ending, so such values are refused
// and the old step stays.
void Runtime::SetFixedDeltaTime(double v) {
    if (v <= 0) {
        LogWarning("Fixed step must be positive");
        return;
    }
    fixedDeltaTime_ = v;
}
// Negative scales become 0, which freezes deltaTime_ while the unscaled time keeps running.
void Runtime::SetTimeScale(double v) { timeScale_ = std::max(0.0, v); }

// ---------------------------------------------------------------- frame loop

void Runtime::Frame() {
    // While this is set, QueueLoad defers plain loads too, so a script cannot unload the scene
    // that is being iterated.
    inFrame_ = true;
    double now = clock_->Now();
    // A clock that steps backwards yields a delta of 0, not a negative one.
    double real = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    // Caps the time a stall can add, and with it the fixed steps owed. With a cap of 0.1, a pause
    // of 2 seconds advances unscaled time by 0.1; the rest is dropped.
    unscaledDeltaTime_ = std::min(real, maximumDeltaTime_);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    ++frameCount_;

    // Starts run ahead of the fixed steps, so a behaviour gets Start before its first FixedUpdate.
    RunPendingStarts();

    // Fixed steps owed by scaled time.
    double target = time_ + deltaTime_;
    // Absorbs rounding in the repeated sums. With a step of 0.02, fixedTime_ at 0.04 and a target
    // of 0.1, steps run for 0.06, 0.08 and 0.1; without the tolerance the last could slip to the
    // next frame.
    const double eps = 1e-9;
    while (fixedTime_ + fixedDeltaTime_ <= target + eps) {
        fixedTime_ += fixedDeltaTime_;
        inFixedStep_ = true;
        // During a step time_ reads as the step's own time, so a Destroy delay given there counts
        // from that step. The frame's value is put back afterwards.
        double frameTime = time_;
        time_ = fixedTime_;
        // Starts what the previous step created, before it receives FixedUpdate.
        RunPendingStarts();
        ForEachBehaviour([](Behaviour& b) { b.FixedUpdate(); });
        // Looping by index stays valid if a subsystem's Run makes the list grow.
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(FramePhase::FixedSimulation);
        routines_->RunFixedStepWaits();
        time_ = frameTime;
        inFixedStep_ = false;
    }
    // Game time moves to the full target even if no step ran; the part short of a whole step stays
    // owed through fixedTime_.
    time_ = target;

    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(FramePhase::Input);
    // Catches behaviours made by the fixed steps or by the input phase, so they start before this
    // frame's Update.
    RunPendingStarts();
    ForEachBehaviour([](Behaviour& b) { b.Update(); });
    routines_->RunFrameWaits();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(FramePhase::Tweens);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(FramePhase::Animation);
    ForEachBehaviour([](Behaviour& b) { b.LateUpdate(); });
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(FramePhase::PreRender);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(FramePhase::Render);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(FramePhase::PostRender);
    // The order matters: routines still see objects queued for destruction, and a load requested
    // by a destroy step is in the queue before loads are handled.
    routines_->RunEndOfFrameWaits();
    RunDeferredDestruction();
    RunPendingLoads();
    // Cleared after the loads, so a plain load requested by a scene's builder or creation steps
    // waits for a later frame instead of nesting inside this one.
    inFrame_ = false;
}

// Puts behaviours_ in run order and drops the empty slots that destruction left. The nulls must go
// first because the key reads through each pointer. Every listIndex_ is rewritten afterwards, as
// destruction uses it to find a behaviour's slot.
void Runtime::SortBehaviours() {
    if (!behavioursDirty_) return;
    std::erase(behaviours_, nullptr);
    // Orders by scene load order, then by creation. A behaviour with key (0, 50) runs before one
    // with key (1, 7), although it was created later.
    auto key = [](Behaviour* b) {
        Scene* s = b->sceneObject().scene();
        return std::pair<int, uint64_t>(s ? s->loadOrder : 0, b->seq_);
    };
    std::stable_sort(behaviours_.begin(), behaviours_.end(),
                     [&](Behaviour* a, Behaviour* b) { return key(a) < key(b); });
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = static_cast<int>(i);
    behavioursDirty_ = false;
}

// Calls `fn` on each started, enabled and active behaviour. Destroying one during the loop leaves
// a null in its slot instead of shifting the rest, so none is skipped or visited twice.
void Runtime::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) {
    SortBehaviours();
    size_t n = behaviours_.size();  // added meanwhile: not started yet anyway
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        // Checked at each turn, since an earlier call may have disabled, deactivated or destroyed
        // this behaviour.
        if (!b || !b->started_ || b->destroyed_ || !b->enabled_ || !b->sceneObject().activeInHierarchy()) continue;
        fn(*b);
    }
}

// Works in passes because behaviours added by a Start lie beyond the pass's count. If A creates B
// and B creates C, three passes start them and a fourth finds nothing. The limit of 16 ends
// endless chains; what is left waits for the next call.
void Runtime::RunPendingStarts() {
    // Starts may create behaviours that need starting too.
    for (int pass = 0; pass < 16; ++pass) {
        SortBehaviours();
        bool any = false;
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (!b || b->started_ || b->destroyed_ || !b->awoken_ || !b->enabled_ ||
                !b->sceneObject().activeInHierarchy())
                continue;
            // Set before the call, so nested code that runs pending starts cannot start this
            // behaviour twice.
            b->started_ = true;
            any = true;
            b->Start();
        }
        if (!any) break;
    }
}

// Collects handles first and calls afterwards, so a step may create or destroy objects without
// disturbing the walk. Disabled behaviours receive the call as well: only creation and the
// object's active state count.
void Runtime::Send(const std::function<void(Component&)>& fn) {
    std::vector<Ref<Component>> targets;
    ForEachObject(
        [&](SceneObject& o) {
            for (auto& c : o.components())
                if (c->awoken_ && !c->destroyed_) targets.emplace_back(c.get());
            return true;
        },
        false);
    for (auto& t : targets)
        if (auto* c = t.Get(); c && c->sceneObject().activeInHierarchy()) fn(*c);
}

void Runtime::RaisePause(bool paused) {
    Send([paused](Component& c) { c.OnApplicationPause(paused); });
}
void Runtime::RaiseFocus(bool focused) {
    Send([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void Runtime::RaiseQuit() {
    if (quitRaised_) return;
    // Set before sending, so a quit step that raises quit again returns at once.
    quitRaised_ = true;
    Send([](Component& c) { c.OnApplicationQuit(); });
    // Writes only what the quit steps left unsaved: the store is synced once per change, not per caller.
    prefs_->SaveToDisk();
}

// ---------------------------------------------------------------- objects

SceneObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* o = owned.get();
    o->name = std::move(name);
    o->seq_ = nextSeq_++;
    // From here the map owns the object; it is freed when FreeObject erases this entry.
    objects_[o] = std::move(owned);
    // Attaching the transform must not run its creation step yet: scene, parent and active state
    // are not set, and transform_ is assigned only once AddComponent returns.
    ++suspendActivation_;
    o->transform_ = o->AddComponent<Transform>();
    --suspendActivation_;
    if (parent) {
        o->transform_->parent_ = parent;
        parent->children_.push_back(o->transform_);
        o->transform_->InvalidateWorld();
        o->scene_ = parent->sceneObject().scene_;
        o->activeInHierarchy_ = parent->sceneObject().activeInHierarchy_;
    } else {
        o->scene_ = activeScene_;
        activeScene_->roots.push_back(o);
        o->activeInHierarchy_ = true;
    }
    // Matters for template roots, which the branch above has just marked active.
    if (o->scene_ == templates_) o->activeInHierarchy_ = false;
    // The transform is the only component so far; its creation step runs with the object.
    if (o->activeInHierarchy_ && suspendActivation_ == 0) CallAwakeAndEnable(*o->transform_);
    return o;
}

// Registers a newly attached component. Its listIndex_ is right at once, even before the next
// sort, so it can be destroyed immediately. If activation is suspended or the object is inactive,
// the creation step comes later from Activate or ActivateScene.
void Runtime::OnComponentAttached(Component& c) {
    c.seq_ = nextSeq_++;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        b->listIndex_ = static_cast<int>(behaviours_.size());
        behaviours_.push_back(b);
        behavioursDirty_ = true;
    }
    SceneObject& o = c.sceneObject();
    if (suspendActivation_ == 0 && o.activeInHierarchy_) CallAwakeAndEnable(c);
}

// Runs Awake once in a component's life and OnEnable once per activation. The flags make repeated
// calls harmless, which the callers rely on when their passes overlap.
void Runtime::CallAwakeAndEnable(Component& c) {
    // Awake may destroy this very component, so the handle is tested before `c` is touched again.
    Ref<Component> ref(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (!ref) return;
    }
    if (c.destroyed_ || !c.sceneObject().activeInHierarchy_) return;
    auto* b = dynamic_cast<Behaviour*>(&c);
    // A disabled behaviour still gets Awake, but its OnEnable waits until it is enabled.
    if (b && !b->enabled_) return;
    if (!c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

// Runs OnEnable or OnDisable in strict pairs, guarded by enableCalled_. On an inactive object only
// the flag is stored, and CallAwakeAndEnable reads it at the next activation. Routines keep their
// state here; Deactivate is what stops them.
void Runtime::SetBehaviourEnabled(Behaviour& b, bool value) {
    if (b.enabled_ == value) return;
    b.enabled_ = value;
    if (!b.awoken_ || !b.sceneObject().activeInHierarchy_ || b.destroyed_) return;
    if (value && !b.enableCalled_) {
        b.enableCalled_ = true;
        b.OnEnable();
    } else if (!value && b.enableCalled_) {
        b.enableCalled_ = false;
        b.OnDisable();
    }
}

void Runtime::SetObjectActive(SceneObject& o, bool value) {
    if (o.activeSelf_ == value) return;
    o.activeSelf_ = value;
    Transform* p = o.transform_->parent_;
    // A root counts as having an active parent, except in the template scene.
    bool parentActive = p ? p->sceneObject().activeInHierarchy_ : o.scene_ != templates_;
    RefreshActive(o, parentActive);
}

// Brings activeInHierarchy up to date below `o` and runs the enable or disable steps.
void Runtime::RefreshActive(SceneObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_ && o.scene_ != templates_;
    // Turning an object on below an inactive parent ends here: only activeSelf_ has changed, and
    // no step runs.
    if (now == o.activeInHierarchy_) return;
    if (now) Activate(o);
    else Deactivate(o);
}

// Sets the hierarchy state of `o` and of every object below it that follows it, collecting them parents first.
void Runtime::MarkActive(SceneObject& o, bool value, std::vector<Ref<SceneObject>>& changed) {
    o.activeInHierarchy_ = value;
    changed.emplace_back(&o);
    for (auto* child : o.transform_->children_) {
        SceneObject& x = child->sceneObject();
        // Switching on stops at a child that is off itself, together with all below it. If A holds
        // B, B is off and B holds C, activating A marks A alone. Switching off follows just the
        // children that are active now.
        bool follows = value ? x.activeSelf_ && x.scene_ != templates_ && !x.activeInHierarchy_ : x.activeInHierarchy_;
        if (follows) MarkActive(x, value, changed);
    }
}

void Runtime::Activate(SceneObject& o) {
    // Every object reads active before the first creation or enable step runs.
    std::vector<Ref<SceneObject>> changed;
    MarkActive(o, true, changed);
    // Only the flags are set while suspended; for a scene build, ActivateScene runs the steps
    // afterwards.
    if (suspendActivation_ != 0) return;
    for (auto& r : changed) {
        SceneObject* x = r.Get();
        // A step run for an earlier object may have destroyed this one or switched it off again.
        if (!x || !x->activeInHierarchy_) continue;
        // Copied because a creation step may add or remove components. One added meanwhile gets
        // its own steps through OnComponentAttached.
        std::vector<Ref<Component>> comps;
        for (auto& c : x->components_) comps.emplace_back(c.get());
        for (auto& cr : comps)
            if (auto* c = cr.Get(); c && r && x->activeInHierarchy_) CallAwakeAndEnable(*c);
    }
}

void Runtime::Deactivate(SceneObject& o) {
    // Every object reads inactive before the first disable step runs.
    std::vector<Ref<SceneObject>> changed;
    MarkActive(o, false, changed);
    for (auto& r : changed) {
        SceneObject* x = r.Get();
        if (!x || x->activeInHierarchy_) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : x->components_) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            auto* c = cr.Get();
            if (!c || !r || x->activeInHierarchy_) continue;
            // Routines stop even for a disabled behaviour, and before its OnDisable. Activate does
            // not start them again.
            if (auto* b = dynamic_cast<Behaviour*>(c)) routines_->StopAll(*b);
            if (c->enableCalled_) {
                // Cleared so that the next activation calls OnEnable again; Awake is not repeated.
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

// Expects the transform's parent_ to hold the new parent already. It updates the root lists, moves
// the subtree to the new parent's scene and then runs the enable or disable steps this causes. A
// move from root to root puts the object at the end of the list.
void Runtime::OnParentChanged(SceneObject& o, Transform* oldParent) {
    Transform* p = o.transform_->parent_;
    Scene* oldScene = o.scene_;
    if (!oldParent && oldScene) std::erase(oldScene->roots, &o);
    // A new root stays in the scene it was in.
    Scene* scene = p ? p->sceneObject().scene_ : oldScene;
    if (!p && scene) scene->roots.push_back(&o);
    SetScene(o, scene);
    bool parentActive = p ? p->sceneObject().activeInHierarchy_ : scene != templates_;
    RefreshActive(o, parentActive);
}

SceneObject* Runtime::CreateTemplate(std::string name) {
    Scene* previous = activeScene_;
    // With the template scene active for a moment, CreateObject makes the root there and leaves it
    // inactive, so no creation steps run on it.
    activeScene_ = templates_;
    SceneObject* o = CreateObject(std::move(name), nullptr);
    activeScene_ = previous;
    return o;
}

// Searches template roots alone, not their children; of equal names, the first created that is
// still alive wins.
SceneObject* Runtime::FindTemplate(std::string_view name) const {
    for (auto* r : templates_->roots)
        if (r->name == name && !r->destroyed_) return r;
    return nullptr;
}

// Keeps a whole subtree in one scene. The scene's load order is part of the behaviour sort key, so
// a change asks for a new sort.
void Runtime::SetScene(SceneObject& o, Scene* scene) {
    if (o.scene_ != scene) behavioursDirty_ = true;
    o.scene_ = scene;
    for (auto* c : o.transform_->children_) SetScene(c->sceneObject(), scene);
}

void Runtime::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    // The whole tree moves, even when a child was passed, because only roots are listed in a
    // scene.
    SceneObject& root = object->transform_->root().sceneObject();
    if (&root != object) LogWarning("DontDestroyOnLoad only works for root objects; using " + root.name);
    if (root.scene_ == ddol_ || root.scene_ == templates_) return;
    std::erase(root.scene_->roots, &root);
    ddol_->roots.push_back(&root);
    SetScene(root, ddol_);
}

// Visits parents before children, and `fn` ends the whole walk by returning false. Child lists are
// read live and roots are plain pointers, so `fn` must not free objects or move children; Send
// collects its targets first for this reason.
void Runtime::ForEachObject(const std::function<bool(SceneObject&)>& fn, bool includeInactive) const {
    std::vector<Scene*> scenes = LoadedScenes();
    std::function<bool(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.destroyed_) return true;
        // An inactive object's children are inactive too, so the whole branch can be skipped.
        if (!includeInactive && !o.activeInHierarchy_) return true;
        if (!fn(o)) return false;
        for (auto* c : o.transform_->children_)
            if (!walk(c->sceneObject())) return false;
        return true;
    };
    for (auto* s : scenes) {
        auto roots = s->roots;
        for (auto* r : roots)
            if (!walk(*r)) return;
    }
}

// Includes the scene of kept objects and leaves templates out.
std::vector<Scene*> Runtime::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->isLoaded && s.get() != templates_) out.push_back(s.get());
    std::stable_sort(out.begin(), out.end(), [](Scene* a, Scene* b) { return a->loadOrder < b->loadOrder; });
    return out;
}

// ---------------------------------------------------------------- destruction

void Runtime::Destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay <= 0) object->destroyPending_ = true;
    auto p = std::make_unique<PendingDestroy>();
    p->object = Ref<SceneObject>(object);
    p->at = time_ + std::max(0.f, delay);
    pendingDestroys_.push_back(std::move(p));
}

void Runtime::Destroy(Component* component, float delay) {
    if (!component || component->destroyed_) return;
    // Other code reads transform_ without a null check, so an object cannot lose its transform.
    if (dynamic_cast<Transform*>(component)) {
        LogError("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    auto p = std::make_unique<PendingDestroy>();
    p->component = Ref<Component>(component);
    p->at = time_ + std::max(0.f, delay);
    pendingDestroys_.push_back(std::move(p));
}

void Runtime::DestroyImmediate(SceneObject* object) {
    if (object && !object->destroyed_) DestroyNow(*object);
}

void Runtime::DestroyImmediate(Component* component) {
    // When the owner is already being destroyed, its components go with it.
    if (!component || component->destroyed_ || component->sceneObject().destroyed_) return;
    if (dynamic_cast<Transform*>(component)) {
        LogError("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    DestroyComponentNow(*component);
}

void Runtime::RunDeferredDestruction() {
    if (pendingDestroys_.empty()) return;
    // The queue is taken aside because destroy steps may add to it; those entries wait for the
    // next frame's end, even with no delay.
    auto due = std::move(pendingDestroys_);
    pendingDestroys_.clear();
    for (auto& p : due) {
        if (p->at > time_ + 1e-9) {
            pendingDestroys_.push_back(std::move(p));
            continue;
        }
        if (auto* o = p->object.Get(); o && !o->destroyed_) DestroyNow(*o);
        if (auto* c = p->component.Get(); c && !c->destroyed_) DestroyComponentNow(*c);
    }
}

void Runtime::DisableForDestroy(SceneObject& o) {
    // By index: a disable step may still add components to the dying object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (auto* b = dynamic_cast<Behaviour*>(c)) routines_->StopAll(*b);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    // Copied because a disable step may change the list of children.
    for (auto* child : std::vector<Transform*>(o.transform_->children_)) DisableForDestroy(child->sceneObject());
}

void Runtime::CallDestroy(SceneObject& o) {
    // Mark every component first: a destroy step that reaches for a sibling finds it already going.
    std::vector<Component*> awake;
    for (auto& c : o.components_) {
        // A component that never had its creation step gets no OnDestroy.
        if (c->awoken_ && !c->destroyed_) awake.push_back(c.get());
        c->destroyed_ = true;
    }
    // These plain pointers hold during the loop because destroying a component already marked
    // destroyed returns early.
    for (auto* c : awake) c->OnDestroy();
    for (auto* child : std::vector<Transform*>(o.transform_->children_)) CallDestroy(child->sceneObject());
}

void Runtime::DestroyNow(SceneObject& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    // The whole tree is marked before any user step runs, so a step that tries to destroy part of
    // it again has no effect.
    std::function<void(SceneObject&)> mark = [&](SceneObject& x) {
        x.destroyed_ = true;
        for (auto* c : x.transform_->children_) mark(c->sceneObject());
    };
    mark(o);
    // Disable steps first, then destroy steps, then the memory.
    DisableForDestroy(o);
    CallDestroy(o);
    // Unlinked only after the steps, which can therefore still reach the parent, but before the
    // memory goes, so no list keeps a dead pointer.
    Transform* p = o.transform_->parent_;
    if (p) std::erase(p->children_, o.transform_);
    else if (o.scene_) std::erase(o.scene_->roots, &o);
    o.transform_->parent_ = nullptr;
    o.transform_->InvalidateWorld();
    FreeObject(o);
}

// Releases the memory of a tree, children first, because the list of children sits in the parent's
// transform.
void Runtime::FreeObject(SceneObject& o) {
    for (auto* child : std::vector<Transform*>(o.transform_->children_)) FreeObject(child->sceneObject());
    for (auto& c : o.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->listIndex_ >= 0 &&
                                                         b->listIndex_ < static_cast<int>(behaviours_.size()) &&
                                                         behaviours_[b->listIndex_] == b) {
            // The slot is emptied, not erased, so a loop over behaviours_ keeps its place. The
            // next sort removes it.
            behaviours_[b->listIndex_] = nullptr;
            behavioursDirty_ = true;
        }
    // Must come last: this deletes the object that `o` refers to.
    objects_.erase(&o);
}

void Runtime::DestroyComponentNow(Component& c) {
    SceneObject& o = c.sceneObject();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        routines_->StopAll(*b);
        if (b->listIndex_ >= 0 && b->listIndex_ < static_cast<int>(behaviours_.size()) &&
            behaviours_[b->listIndex_] == b) {
            // Emptied before the disable step, so a running behaviour loop will not call it again.
            behaviours_[b->listIndex_] = nullptr;
            behavioursDirty_ = true;
        }
    }
    // Marked first, so its own disable or destroy step cannot destroy it a second time.
    c.destroyed_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    // Looked up only now, since the steps above may have changed the component list. Erasing the
    // entry frees `c`.
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

// ---------------------------------------------------------------- instantiate

SceneObject* Runtime::CloneHierarchy(const SceneObject& original, std::unordered_map<uint32_t, Object*>& map) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* o = owned.get();
    o->name = original.name;
    o->tag = original.tag;
    o->layer = original.layer;
    o->activeSelf_ = original.activeSelf_;
    o->seq_ = nextSeq_++;
    objects_[o] = std::move(owned);
    // Links each original's handle index to its copy; Instantiate uses this to redirect
    // references. Components are entered in the same way below.
    map[original.HandleIndex()] = o;
    for (auto& c : original.components_) {
        if (c->destroyed_) continue;
        std::unique_ptr<Component> copy = c->cloneFn_(*c);
        Component* raw = copy.get();
        map[c->HandleIndex()] = raw;
        // The clone function is handed on, so a copy can itself be copied.
        o->Attach(std::move(copy), c->cloneFn_);
        if (auto* t = dynamic_cast<Transform*>(raw)) o->transform_ = t;
    }
    for (auto* child : original.transform_->children_) {
        if (child->sceneObject().destroyed_) continue;
        SceneObject* kid = CloneHierarchy(child->sceneObject(), map);
        kid->transform_->parent_ = o->transform_;
        kid->transform_->InvalidateWorld();
        o->transform_->children_.push_back(kid->transform_);
    }
    return o;
}

// Copies a tree in four stages: clone, redirect references, place, activate. User steps wait for
// the last stage, so they see final references and pose. A null position or rotation means it was
// not given.
SceneObject* Runtime::Instantiate(const SceneObject& original, Transform* parent, const Vector3* position,
                                  const Quaternion* rotation, bool worldPositionStays) {
    if (original.destroyed_) {
        LogError("Instantiate: the object to copy was destroyed");
        return nullptr;
    }
    // Remember the original's world pose before anything moves.
    Vector3 worldPos = original.transform_->position();
    Quaternion worldRot = original.transform_->rotation();

    std::unordered_map<uint32_t, Object*> map;
    CloneContext context;
    // Saved and restored so that clone contexts can nest.
    CloneContext* previous = CloneContext::Current();
    ++suspendActivation_;
    CloneContext::SetCurrent(&context);
    SceneObject* copy = CloneHierarchy(original, map);
    CloneContext::SetCurrent(previous);
    // Redirects copied references that point inside the original tree. If A refers to its child B,
    // the copy of A ends up referring to the copy of B; a reference to an object outside is not in
    // the map and stays as it is.
    for (RefBase* ref : context.refs) {
        auto it = map.find(ref->Index());
        // The generation is checked too, because an old handle may share its index with a newer
        // object in the tree.
        if (it != map.end() && handles::Resolve(ref->Index(), ref->Generation()))
            ref->Reset(it->second->HandleIndex(), it->second->HandleGeneration());
    }
    copy->name = original.name + "(Clone)";

    // Place it: the objects are parked as inactive until placed.
    copy->scene_ = nullptr;
    if (parent) {
        copy->transform_->parent_ = parent;
        copy->transform_->InvalidateWorld();
        parent->children_.push_back(copy->transform_);
        SetScene(*copy, parent->sceneObject().scene_);
    } else {
        activeScene_->roots.push_back(copy);
        SetScene(*copy, activeScene_);
    }
    // An explicit position or rotation overrides worldPositionStays. With neither and no parent,
    // the pose stays as the clone step made it.
    if (position || rotation) {
        if (position) copy->transform_->SetPosition(*position);
        if (rotation) copy->transform_->SetRotation(*rotation);
    } else if (parent && worldPositionStays) {
        copy->transform_->SetPosition(worldPos);
        copy->transform_->SetRotation(worldRot);
    }
    --suspendActivation_;
    behavioursDirty_ = true;

    // Creation and enable steps, now that every handle points where it should.
    std::function<void(SceneObject&)> clearActive = [&](SceneObject& x) {
        // RefreshActive acts only on a change and MarkActive passes over children already active,
        // so all flags must start out false.
        x.activeInHierarchy_ = false;
        for (auto* c : x.transform_->children_) clearActive(c->sceneObject());
    };
    clearActive(*copy);
    // A creation step may destroy the copy, in which case null is returned.
    Ref<SceneObject> ref(copy);
    bool parentActive = parent ? parent->sceneObject().activeInHierarchy_ : true;
    if (suspendActivation_ == 0) RefreshActive(*copy, parentActive);
    else {
        // Inside a scene build: activation follows when the scene is ready.
        std::function<void(SceneObject&, bool)> mark = [&](SceneObject& x, bool pa) {
            // Sets the flags without running steps. A child that is off passes false down, so
            // everything below it is inactive too.
            x.activeInHierarchy_ = pa && x.activeSelf_ && x.scene_ != templates_;
            for (auto* c : x.transform_->children_) mark(c->sceneObject(), x.activeInHierarchy_);
        };
        mark(*copy, parentActive);
    }
    return ref.Get();
}

// ---------------------------------------------------------------- scenes

bool Runtime::QueueLoad(int buildIndex, const std::string& name, std::shared_ptr<AsyncOperation> op) {
    bool known = buildIndex >= 0 ? SceneManager::Has(buildIndex) : SceneManager::Has(name);
    if (!known) {
        LogError(buildIndex >= 0 ? "Scene with build index " + std::to_string(buildIndex) + " is not registered"
                                 : "Scene '" + name + "' is not registered");
        // Marks a failed load as done, so code that polls isDone does not wait forever.
        if (op) {
            op->isDone = true;
            op->progress = 1;
        }
        return false;
    }
    // A plain load outside a frame happens at once. Inside a frame it would free objects still in
    // use, so it is queued; loads with an operation always are.
    if (!op && !inFrame_) {
        PerformLoad(buildIndex, name);
        return true;
    }
    auto p = std::make_unique<PendingLoad>();
    p->buildIndex = buildIndex;
    p->name = name;
    p->op = std::move(op);
    pendingLoads_.push_back(std::move(p));
    return true;
}

void Runtime::LoadScene(int buildIndex) { QueueLoad(buildIndex, {}, nullptr); }
void Runtime::LoadScene(const std::string& name) { QueueLoad(-1, name, nullptr); }

// Returns an operation even for an unknown scene; it is then already done.
std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    QueueLoad(buildIndex, {}, op);
    return op;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    QueueLoad(-1, name, op);
    return op;
}

// Handles at most one load per frame, in request order. An asynchronous load at the front holds
// back everything behind it until it may activate.
void Runtime::RunPendingLoads() {
    if (pendingLoads_.empty()) return;
    auto& p = pendingLoads_.front();
    if (p->op) {
        // Loading takes a few frames; it holds at 0.9 until activation is allowed.
        if (p->op->progress < 0.9f) {
            // Starting from 0, progress reads 0.3, 0.6 and 0.9 over three frames, and the fourth
            // performs the load. The clamp makes it stop at exactly 0.9, where the test above lets
            // it pass.
            p->op->progress = std::min(0.9f, p->op->progress + 0.3f);
            return;
        }
        if (!p->op->allowSceneActivation) return;
    }
    // Taken out before loading: `p` refers into the vector, which changes when the scene's steps
    // queue further loads.
    auto load = std::move(p);
    pendingLoads_.erase(pendingLoads_.begin());
    PerformLoad(load->buildIndex, load->name);
    if (load->op) {
        // Both are set before the callback, which therefore sees a finished operation and an
        // active scene.
        load->op->progress = 1;
        load->op->isDone = true;
        if (load->op->completed) load->op->completed();
    }
}

void Runtime::PerformLoad(int buildIndex, const std::string& name) {
    // A copy, so a builder that registers scenes cannot alter the entry in use.
    SceneEntry entry = buildIndex >= 0 ? Scenes().byIndex[buildIndex] : Scenes().named[name];
    // Subsystems are told while the old objects still exist.
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnSceneUnloading();
    // Unload every loaded scene but the kept objects.
    std::vector<Scene*> old;
    for (auto& s : scenes_)
        if (s->isLoaded && s.get() != ddol_ && s.get() != templates_) old.push_back(s.get());
    for (auto* s : old) {
        // Copied because DestroyNow edits the list. A destroy step may free another root, so each
        // is looked up in objects_ before use.
        auto roots = s->roots;
        for (auto* r : roots)
            if (objects_.count(r)) DestroyNow(*r);
        s->isLoaded = false;
    }
    std::erase_if(scenes_, [this](auto& s) { return !s->isLoaded && s.get() != templates_; });

    scenes_.push_back(std::make_unique<Scene>());
    Scene* scene = scenes_.back().get();
    scene->buildIndex = entry.buildIndex;
    scene->name = entry.name;
    // Load orders grow, so behaviours of this scene run after those of scenes loaded before it.
    scene->loadOrder = nextLoadOrder_++;
    scene->isLoaded = true;
    // Set before the builder runs, so the roots it creates land in this scene.
    activeScene_ = scene;

    // The builder can create and connect everything before the first Awake runs.
    ++suspendActivation_;
    if (entry.builder) entry.builder(*scene);
    --suspendActivation_;
    ActivateScene(*scene);
}

// Runs the creation and enable steps that were held back during the build: an object's components
// first, then its children. Inactive branches are passed over, and Activate serves them when they
// are switched on.
void Runtime::ActivateScene(Scene& scene) {
    // Creation steps for everything the builder made, in hierarchy order.
    std::vector<Ref<SceneObject>> roots(scene.roots.begin(), scene.roots.end());
    std::function<void(SceneObject&)> awake = [&](SceneObject& o) {
        Ref<SceneObject> self(&o);
        if (!o.activeInHierarchy_) return;
        std::vector<Ref<Component>> comps;
        for (auto& c : o.components_) comps.emplace_back(c.get());
        for (auto& r : comps)
            if (auto* c = r.Get(); c && self && o.activeInHierarchy_) CallAwakeAndEnable(*c);
        if (!self) return;
        // Read after the object's own steps, so children made by them are included. Those that
        // already had their steps are not given them twice.
        std::vector<Ref<Transform>> kids(o.transform_->children_.begin(), o.transform_->children_.end());
        for (auto& k : kids)
            if (auto* t = k.Get()) awake(t->sceneObject());
    };
    for (auto& r : roots)
        if (auto* o = r.Get()) awake(*o);
}

// ---------------------------------------------------------------- scene manager

namespace SceneManager {
void Register(int buildIndex, std::string name, Builder builder) {
    // Stored under both keys, so either lookup gives the same index and builder. Registering a key
    // again replaces its entry.
    Scenes().byIndex[buildIndex] = SceneEntry{buildIndex, name, builder};
    Scenes().named[name] = SceneEntry{buildIndex, name, std::move(builder)};
}
void RegisterNamed(std::string name, Builder builder) {
    Scenes().named[name] = SceneEntry{-1, name, std::move(builder)};
}
bool Has(int buildIndex) { return Scenes().byIndex.count(buildIndex) > 0; }
bool Has(const std::string& name) { return Scenes().named.count(name) > 0; }
// Returns -1 both for an unknown name and for a scene registered by name alone.
int BuildIndexOf(const std::string& name) {
    auto it = Scenes().named.find(name);
    return it == Scenes().named.end() ? -1 : it->second.buildIndex;
}
int sceneCountInBuildSettings() { return static_cast<int>(Scenes().byIndex.size()); }
void LoadScene(int buildIndex) { Runtime::Current().LoadScene(buildIndex); }
void LoadScene(const std::string& name) { Runtime::Current().LoadScene(name); }
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) { return Runtime::Current().LoadSceneAsync(buildIndex); }
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
    return Runtime::Current().LoadSceneAsync(name);
}
Scene& GetActiveScene() { return Runtime::Current().activeScene(); }
}  // namespace SceneManager

// ---------------------------------------------------------------- free functions

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    return Runtime::Current().Instantiate(original, parent, nullptr, nullptr, worldPositionStays);
}
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    // Position and rotation are both given, so the final `true` has no effect here.
    return Runtime::Current().Instantiate(original, parent, &position, &rotation, true);
}
// Returns the list size if the component is not found, an index that ComponentAt answers with
// null.
size_t detail::ComponentIndex(const Component& component) {
    auto& list = component.sceneObject().components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &component) return i;
    return list.size();
}
Component* detail::ComponentAt(SceneObject* object, size_t index) {
    if (!object || index >= object->components().size()) return nullptr;
    return object->components()[index].get();
}

// Returns its argument, so a caller can test and report in one condition.
bool detail::ReportEmpty(bool empty, const char* what) {
    if (empty) LogError(std::string(what) + ": the handle is empty or its object was destroyed");
    return empty;
}
SceneObject* Instantiate(const Ref<SceneObject>& original, Transform* parent, bool worldPositionStays) {
    SceneObject* target = original.Get();
    if (detail::ReportEmpty(!target, "Instantiate")) return nullptr;
    return Instantiate(*target, parent, worldPositionStays);
}
SceneObject* Instantiate(const Ref<SceneObject>& original, Vector3 position, Quaternion rotation, Transform* parent) {
    SceneObject* target = original.Get();
    if (detail::ReportEmpty(!target, "Instantiate")) return nullptr;
    return Instantiate(*target, position, rotation, parent);
}
// An empty handle is logged here, whereas the pointer overload ignores null silently.
void Destroy(const Ref<SceneObject>& object, float delay) {
    SceneObject* target = object.Get();
    if (!detail::ReportEmpty(!target, "Destroy")) Destroy(target, delay);
}

void Destroy(SceneObject* object, float delay) { Runtime::Current().Destroy(object, delay); }
void Destroy(Component* component, float delay) { Runtime::Current().Destroy(component, delay); }
void DestroyImmediate(SceneObject* object) { Runtime::Current().DestroyImmediate(object); }
void DestroyImmediate(Component* component) { Runtime::Current().DestroyImmediate(component); }
void DontDestroyOnLoad(SceneObject* object) { Runtime::Current().DontDestroyOnLoad(object); }

}  // namespace eng
