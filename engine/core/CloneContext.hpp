#pragma once
#include <cstdint>
#include <unordered_set>

namespace eng {

class RefBase;

// Active while `Instantiate` copy-constructs components: handles copied meanwhile are
// collected so the ones pointing inside the original hierarchy can be remapped to the copy,
// and callback and event members come out empty.
struct CloneContext {
    std::unordered_set<RefBase*> refs;

    static CloneContext* Current();
    static void SetCurrent(CloneContext* context);
};

}  // namespace eng
