#pragma once

#include "BasicVector.h"
#include "Camera.h"
#include "Color.h"
#include "Frustum.h"
#include "Matrix4.h"

#include <cstdint>

struct LightSlot {
    float position[4] = {0.f, 0.f, 0.f, 1.f};
    bool enabled = false;
    float range = 1.f;
};

// The process-wide 3D view state: projection, the camera, eight lights, fog, and the
// model-view matrix of the current frame.
class Scene3D {
public:
    Scene3D(); // needs a current GL context
    ~Scene3D() = default;

    float fovY = 110.f;
    bool isLightingEnabled = false;
    Int2 previousMouse;
    float aspect = 1.3333334f;
    Matrix4 viewMatrix;
    Matrix4 projectionMatrix; // as setupCamera set it
    LightSlot lights[8];
    float farDistance = 10000.f;
    Camera camera;
    float fogDistance = 150.f;

    void begin3D();
    void setupCamera();
    // What the view set up by setupCamera shows.
    Frustum viewFrustum() const { return Frustum(projectionMatrix, viewMatrix); }
    void setFog(const Color& colour, float distance);
    void setLighting(bool on); // isLightingEnabled, GL lighting and quadric normals together

    void placeCameraAround(const Float3& target, float distance);
    // Where placeCameraAround puts the camera, for the given angles in degrees.
    static Float3 positionAround(const Float3& target, float distance, float angleX, float angleY);
    void turnCameraTowards(float pitch, float yaw, float roll, int64_t periodMicroseconds);
    // The rotation turnCameraTowards gives: the fraction period/0.1 s (at most all) of the
    // remaining angles, each taken the shorter way round.
    static Float3 turnedRotation(const Float3& current, const Float3& target,
                                 int64_t periodMicroseconds);
    void turnCameraTowards(float pitch, float yaw, float roll); // with the device's frame period
    void lookByMouseDelta(const Int2& mouse, bool apply);

    // Attenuation of a light slot: constant 1; linear 1/range and quadratic 0.00005 when the
    // range is above 0, both 0 otherwise.
    static void lightAttenuation(float range, float& linear, float& quadratic);
};

// Textures: six GL texture names by face slot, or nullptr for an untextured wireframe.
void drawBox(const unsigned int* textures, const Float3& size, const Float3& extents,
             bool insideOut);
void drawFlatQuad(const Float2& size, int texture, const Float2& extents, bool facingDown);
void drawQuad(int texture, const Float3 corners[4], const Float2& extents);
void rotateDegrees(const Float3& angles);
