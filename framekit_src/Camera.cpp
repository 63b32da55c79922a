/*
 * Keeps a camera's orientation as a quaternion, pitched about its own x axis and yawed about the
 * world y axis, with the summed angles in degrees beside it. Every rotation rebuilds
 * rotationMatrix from those summed angles alone.
 */
#include "Camera.h"

#include "FailureReport.h"

// State lives on the heap and is owned here alone; copying is deleted, so the delete in the
// destructor runs once.
Camera::Camera() : state(new State) {
    state->orientation = Quaternion::fromAxisAngle(Float3(1, 0, 0), 0.f);
    updateMatrix();
}

Camera::~Camera() {
    delete state;
}

void Camera::rotateX(float degrees) {
    Quaternion q = Quaternion::fromAxisAngle(Float3(1, 0, 0), degrees * DEG_TO_RAD);
    state->orientation = state->orientation * q; // pitch in the camera's own frame
    state->angleX += degrees;
    updateMatrix();
}

void Camera::rotateY(float degrees) {
    Quaternion q = Quaternion::fromAxisAngle(Float3(0, 1, 0), degrees * DEG_TO_RAD);
    state->orientation = q * state->orientation; // yaw about the world's vertical axis
    state->angleY += degrees;
    updateMatrix();
}

void Camera::setAngleX(float degrees) {
    // Undoing the summed angle brings the pitch back to zero before the new one: with angleX at
    // 30, setAngleX(10) rotates by -30, then by +10.
    rotateX(-state->angleX);
    state->angleX = 0.f;
    rotateX(degrees);
}

void Camera::setAngleY(float degrees) {
    rotateY(-state->angleY);
    state->angleY = 0.f;
    rotateY(degrees);
}

void Camera::setRotation(const Float3& rot) {
    // Reset to the identity, so that x and then y are applied from scratch.
    state->orientation = Quaternion();
    state->angleX = 0.f;
    state->angleY = 0.f;
    rotateX(rot.x());
    rotateY(rot.y());
    ASSERT(rot.z() == 0.f);
}

void Camera::updateMatrix() {
    // Same matrix as rotating the identity by -angleX about x, then by -angleY about y.
    Quaternion qx = Quaternion::fromAxisAngle(Float3(1, 0, 0), -state->angleX * DEG_TO_RAD);
    Quaternion qy = Quaternion::fromAxisAngle(Float3(0, 1, 0), -state->angleY * DEG_TO_RAD);
    rotationMatrix = (qx * qy).toMatrix();
}
