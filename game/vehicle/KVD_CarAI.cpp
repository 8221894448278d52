/*
 * Puts an AI car back on the track and passes its checkpoint crossings to the play mode. A respawn
 * first stops the body, engine and wheels, then takes a pose from the current checkpoint or,
 * without one, from the car's start slot. The car is set on the ground there, and the finished
 * pose is copied to the body, which is made kinematic before the AI driver is told to restart.
 */
#include "engine/core/Transform.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/vehicle/KVD_CarBuilder.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"

void KVD_CarController::RespawnAI() {
    isFollowingPath = false;
    steerAngle = 0;
    gasInput = brakeInput = handbrakeInput = 0;
    isRespawnProgress = true;
    eng::Rigidbody* body = rigid.Get();
    if (body) {
        body->SetVelocity(eng::Vector3(0.f));
        body->SetAngularVelocity(eng::Vector3(0.f));
    }
    speed = 0;

    ICarAIDriver* ai = AIDriver();
    if (ai) ai->ResetCar();
    // From here on fuel is 0 and the handbrake 1, whatever was written to them above.
    DisableEngineControl();
    if (auto* damage = DamageAudio()) damage->UpsideDownReset(*this);
    ResetWheels();
    // The wheels stop with the body: still spinning, they would fling the car off when it is let go.
    for (auto& w : allWheelColliders)
        if (auto* wheel = w.Get(); wheel && wheel->wheelCollider) wheel->wheelCollider->state().angularVelocity = 0;

    eng::Transform& t = transform();
    ITrackGamePlayQueries* track = TrackQueries();
    CarCheckPointPlace checkPoint;
    if (track && track->GetCurrentCheckPoint(checkPoint)) {
        const eng::Vector3 right = checkPoint.rotation * eng::Vector3(1, 0, 0);
        // The offset runs along the checkpoint's own right axis, not the world's, so it stays
        // sideways to the checkpoint however that is turned.
        t.SetPosition(checkPoint.position + right * GetStartLatteralOffset());
        t.SetRotation(checkPoint.rotation);
        KVD_CarBuilder::AlignCarRotation(FrontLeftWheelCollider.Get(), RearLeftWheelCollider.Get(), t,
                                         checkPoint.raycastCollider, checkPoint.rotation * eng::Vector3(0, 0, 1),
                                         100.f);
        isFollowingPath = true;
    } else {
        // With no play mode linked the car keeps its present pose, and the null collider passed
        // below makes the alignment return without a change.
        const eng::Quaternion rotation = track ? track->GetCarRotation(index) : t.rotation();
        t.SetPosition(track ? track->GetCarPosition(index) : t.position());
        t.SetRotation(rotation);
        KVD_CarBuilder::AlignCarRotation(FrontLeftWheelCollider.Get(), RearLeftWheelCollider.Get(), t,
                                         track ? track->landingCollider() : nullptr,
                                         rotation * eng::Vector3(0, 0, 1), 100.f);
    }
    if (body) {
        // Both read first: the body's position setter puts the body's old rotation back on the transform.
        const eng::Vector3 position = t.position();
        const eng::Quaternion rotation = t.rotation();
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetIsKinematic(true);
    }
    ResetAudios();
    if (ai) ai->RestartCar();
    FindClosestPoint();
}

void KVD_CarController::AICrossCheckPoint(eng::Behaviour* checkPoint) {
    if (auto* track = TrackQueries()) track->SetCarAICheckpoint(*this, checkPoint);
}
