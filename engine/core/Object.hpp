#pragma once
#include <cstdint>
#include <string>

namespace eng {

// Identity shared by scene objects and components: a slot in the handle table that `Ref` checks.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    uint32_t HandleIndex() const { return handleIndex_; }
    uint32_t HandleGeneration() const { return handleGeneration_; }

private:
    uint32_t handleIndex_ = 0;
    uint32_t handleGeneration_ = 0;
    int instanceId_ = 0;
};

namespace handles {
Object* Resolve(uint32_t index, uint32_t generation);
}

}  // namespace eng
