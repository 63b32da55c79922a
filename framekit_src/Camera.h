#pragma once

#include "BasicVector.h"
#include "Matrix4.h"
#include "Quaternion.h"

// The viewer: position and orientation, steered by pitch (own x axis) and yaw (world y axis).
class Camera {
public:
    Camera();
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void rotateX(float degrees);
    void rotateY(float degrees);
    void setAngleX(float degrees);
    void setAngleY(float degrees);
    void setRotation(const Float3& rotation); // z must be 0
    void updateMatrix();

    Float3& position() { return state->position; }
    Quaternion& orientation() { return state->orientation; }
    float& angleX() { return state->angleX; }
    float& angleY() { return state->angleY; }

    Matrix4 rotationMatrix;

private:
    struct State {
        Float3 position;
        Quaternion orientation;
        float angleX = 0.f;
        float angleY = 0.f;
    };
    State* state;
};
