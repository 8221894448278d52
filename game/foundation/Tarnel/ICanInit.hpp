/*
 * Lets a caller initialise an object, and delete it, through this base alone.
 */
#pragma once

namespace Tarnel {

class ICanInit {
public:
    virtual ~ICanInit() = default;
    virtual void Init() = 0;
};

}  // namespace Tarnel
