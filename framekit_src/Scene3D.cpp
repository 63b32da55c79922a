/*
 * Holds the 3D view state and draws simple geometry with fixed-function OpenGL. The constructor
 * sets the shared material and switches every light off. begin3D sets the depth test, back-face
 * culling and polygon modes. setupCamera calls begin3D, then builds a perspective projection and a
 * view from the camera's inverted orientation and negated position, and stores both matrices for
 * viewFrustum. The camera helpers compute orbit positions and damped turns. The free functions
 * draw boxes and quads in whatever matrix is current.
 */
#include "Scene3D.h"

#include "GLManager.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

namespace {
// These colours are shared by the material set in the constructor and by every enabled light in
// setupCamera.
const GLfloat diffuseColour[4] = {0.8f, 0.8f, 0.8f, 0.8f};
const GLfloat specularColour[4] = {1.f, 1.f, 1.f, 1.f};
const GLfloat ambientColour[4] = {0.5f, 0.5f, 0.5f, 1.f};

// Brings an angle difference into [-180, 180] with one step each way. That is enough for the
// difference of two angles that each lie in that range. Example: 340 becomes -20.
float wrapDegrees(float d) {
    if (d > 180.f)
        d -= 360.f;
    if (d < -180.f)
        d += 360.f;
    return d;
}
} // namespace

Scene3D::Scene3D() {
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuseColour);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specularColour);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambientColour);
    glMaterialf(GL_FRONT, GL_SHININESS, 20.f);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientColour);
    // setupCamera only sets the parameters of enabled slots; it does not switch GL lights on
    // itself.
    for (int i = 0; i < 8; ++i)
        glDisable(GL_LIGHT0 + i);
}

void Scene3D::setLighting(bool on) {
    isLightingEnabled = on;
    if (on)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

void Scene3D::begin3D() {
    if (isLightingEnabled)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    // Front faces are filled and back faces outlined. With back culling on, the outlines show only
    // while culling is switched off.
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
}

void Scene3D::lightAttenuation(float range, float& linear, float& quadratic) {
    // Example: a range of 200 gives linear 0.005. A range of 0 or less leaves only the constant
    // term.
    linear = range > 0.f ? 1.f / range : 0.f;
    quadratic = range > 0.f ? 0.00005f : 0.f;
}

void Scene3D::setupCamera() {
    begin3D();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovY, aspect, 0.1, farDistance);
    // Read back so that viewFrustum builds its planes from the same matrices GL uses.
    glGetFloatv(GL_PROJECTION_MATRIX, projectionMatrix.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The conjugate of a unit quaternion is its inverse, so the world turns opposite to the
    // camera. The translation, written after it, is applied to vertices first and moves the camera
    // position to the origin.
    glMultMatrixf(camera.orientation().conjugate().toMatrix().m);
    const Float3& p = camera.position();
    glTranslatef(-p.x(), -p.y(), -p.z());
    glGetFloatv(GL_MODELVIEW_MATRIX, viewMatrix.m);
    for (int i = 0; i < 8; ++i) {
        if (!lights[i].enabled)
            continue;
        float linear, quadratic;
        lightAttenuation(lights[i].range, linear, quadratic);
        glLightf(GL_LIGHT0 + i, GL_CONSTANT_ATTENUATION, 1.f);
        glLightf(GL_LIGHT0 + i, GL_LINEAR_ATTENUATION, linear);
        glLightf(GL_LIGHT0 + i, GL_QUADRATIC_ATTENUATION, quadratic);
        glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, diffuseColour);
        glLightfv(GL_LIGHT0 + i, GL_SPECULAR, specularColour);
        glLightfv(GL_LIGHT0 + i, GL_AMBIENT, ambientColour);
    }
    // Light positions are sent once the model-view matrix is final. GL transforms them by that
    // matrix, so they stay fixed in world coordinates.
    for (int i = 0; i < 8; ++i)
        if (lights[i].enabled)
            glLightfv(GL_LIGHT0 + i, GL_POSITION, lights[i].position);
}

void Scene3D::setFog(const Color& c, float distance) {
    fogDistance = distance;
    glEnable(GL_FOG);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // Linear fog starts at three quarters of the distance: a distance of 150 begins fogging at
    // 112.5 and is full at 150.
    glFogf(GL_FOG_START, distance * 3.f / 4.f);
    glFogf(GL_FOG_END, distance);
    glFogf(GL_FOG_DENSITY, 0.35f);
    const GLfloat colour[4] = {c.r / 256.f, c.g / 256.f, c.b / 256.f, c.a / 256.f};
    glFogfv(GL_FOG_COLOR, colour);
}

Float3 Scene3D::positionAround(const Float3& target, float distance, float angleX, float angleY) {
    // Adding a quarter turn makes an angleX of 0 give sin(a1) = 1 and cos(a1) = 0, a level camera.
    // An angleY of 0 makes a2 a quarter turn, which points along +z. So angles (0, 0) at distance
    // 10 give target + (0, 0, 10).
    float a1 = angleX * DEG_TO_RAD + 1.5707964f;
    float a2 = 1.5707964f - angleY * DEG_TO_RAD;
    return target + Float3(std::sin(a1) * std::cos(a2), std::cos(a1), std::sin(a1) * std::sin(a2)) *
                        distance;
}

void Scene3D::placeCameraAround(const Float3& target, float distance) {
    // Uses the camera's current angles, then rebuilds the view at once.
    camera.position() = positionAround(target, distance, camera.angleX(), camera.angleY());
    setupCamera();
}

Float3 Scene3D::turnedRotation(const Float3& current, const Float3& target,
                               int64_t periodMicroseconds) {
    float dp = wrapDegrees(current.x() - target.x());
    float dy = wrapDegrees(current.y() - target.y());
    float dr = wrapDegrees(0.f - target.z());
    // The period in microseconds is divided by 100000. A 16667 us frame gives t of about 0.167.
    // Periods over 0.1 s clamp t to 1, and the result is then the target itself.
    float t = periodMicroseconds / 100000.f;
    if (t > 1.f)
        t = 1.f;
    // Example: pitch 170 toward -170 wraps the difference 340 to -20. With t = 0.5 this gives -170
    // + (-20)(0.5) = -180, ten degrees forward across the seam.
    return Float3(target.x() + dp * (1 - t), target.y() + dy * (1 - t), target.z() + dr * (1 - t));
}

void Scene3D::turnCameraTowards(float a, float b, float c, int64_t periodMicroseconds) {
    // The current roll is passed as 0.
    camera.setRotation(turnedRotation(Float3(camera.angleX(), camera.angleY(), 0.f),
                                      Float3(a, b, c), periodMicroseconds));
}

void Scene3D::turnCameraTowards(float a, float b, float c) {
    turnCameraTowards(a, b, c, GLManager::periodMicroseconds);
}

void Scene3D::lookByMouseDelta(const Int2& mouse, bool apply) {
    if (apply) {
        // Vertical mouse movement turns about x and horizontal movement about y, by the pixel
        // difference from the previous position. Moving down or right gives a negative amount.
        camera.rotateX(static_cast<float>(previousMouse.y() - mouse.y()));
        camera.rotateY(static_cast<float>(previousMouse.x() - mouse.x()));
    }
    // The position is stored even when it isn't applied, so the first applied call after a pause
    // doesn't jump by all the movement since.
    previousMouse = mouse;
}

namespace {

struct BoxCorner {
    float s, t, x, y, z;
};

// One face: its texture slot, normal, and four corners with their plane coordinate already
// mirrored by the inside-out factor.
void emitBoxFace(const BoxCorner (&c)[4], const Float3& normal) {
    // Must run between glBegin(GL_QUADS) and glEnd. It sends one normal, then four corners.
    glNormal3f(normal.x(), normal.y(), normal.z());
    for (const BoxCorner& k : c) {
        glTexCoord2f(k.s, k.t);
        glVertex3f(k.x, k.y, k.z);
    }
}

} // namespace

void drawBox(const unsigned int* textures, const Float3& size, const Float3& p, bool insideOut) {
    Float3 h = size * 0.5f;
    // With insideOut, f mirrors each face's plane coordinate while keeping its normal. For
    // example, slot 0, normal +y, then lies at -y with its normal pointing inward, and its corner
    // order is reversed, so the faces are seen from within.
    float f = insideOut ? -1.f : 1.f;
    float x = h.x(), y = h.y(), z = h.z();
    // The extents p set the texture coordinate range along each box axis: (1, 1, 1) maps each
    // texture once across each face, and 2 repeats it twice along that axis.
    const BoxCorner faces[6][4] = {{{p.x(), p.z(), -x, f * y, -z},
                                    {p.x(), 0, -x, f * y, z},
                                    {0, 0, x, f * y, z},
                                    {0, p.z(), x, f * y, -z}},
                                   {{p.x(), p.z(), -x, -f * y, -z},
                                    {0, p.z(), x, -f * y, -z},
                                    {0, 0, x, -f * y, z},
                                    {p.x(), 0, -x, -f * y, z}},
                                   {{0, p.y(), -x, -y, f * z},
                                    {p.x(), p.y(), x, -y, f * z},
                                    {p.x(), 0, x, y, f * z},
                                    {0, 0, -x, y, f * z}},
                                   {{p.x(), 0, -x, y, -f * z},
                                    {0, 0, x, y, -f * z},
                                    {0, p.y(), x, -y, -f * z},
                                    {p.x(), p.y(), -x, -y, -f * z}},
                                   {{0, p.y(), -f * x, -y, -z},
                                    {p.z(), p.y(), -f * x, -y, z},
                                    {p.z(), 0, -f * x, y, z},
                                    {0, 0, -f * x, y, -z}},
                                   {{p.z(), p.y(), f * x, -y, -z},
                                    {p.z(), 0, f * x, y, -z},
                                    {0, 0, f * x, y, z},
                                    {0, p.y(), f * x, -y, z}}};
    const Float3 normals[6] = {Float3(0, 1, 0),  Float3(0, -1, 0), Float3(0, 0, 1),
                               Float3(0, 0, -1), Float3(-1, 0, 0), Float3(1, 0, 0)};
    // Without textures, every face is drawn as a wireframe with culling off. Afterwards the state
    // begin3D sets is restored: texturing on, back faces as lines, front faces filled, culling on.
    if (!textures) {
        glDisable(GL_TEXTURE_2D);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_CULL_FACE);
        glBegin(GL_QUADS);
        for (int i = 0; i < 6; ++i)
            emitBoxFace(faces[i], normals[i]);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glPolygonMode(GL_BACK, GL_LINE);
        glPolygonMode(GL_FRONT, GL_FILL);
        glEnable(GL_CULL_FACE);
        return;
    }
    bool open = false;
    for (int i = 0; i < 6; ++i) {
        // A new glBegin starts only when the texture changes, because GL doesn't allow binding a
        // texture between glBegin and glEnd. Six faces with one texture form a single batch.
        if (i == 0 || textures[i] != textures[i - 1]) {
            if (open)
                glEnd();
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glBegin(GL_QUADS);
            open = true;
        }
        emitBoxFace(faces[i], normals[i]);
    }
    glEnd();
}

void drawFlatQuad(const Float2& size, int texture, const Float2& e, bool facingDown) {
    // A texture of -1 keeps whatever texture is bound.
    if (texture != -1)
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // The extents e set the texture repeats: the (-w, -d) corner gets (e.x, e.y) and the (w, d)
    // corner gets (0, 0).
    float w = size.x() / 2, d = size.y() / 2;
    glBegin(GL_QUADS);
    // Facing down, the corners go round the other way, so the front face points down to match the
    // -y normal.
    if (!facingDown) {
        glNormal3f(0, 1, 0);
        glTexCoord2f(e.x(), e.y());
        glVertex3f(-w, 0, -d);
        glTexCoord2f(e.x(), 0);
        glVertex3f(-w, 0, d);
        glTexCoord2f(0, 0);
        glVertex3f(w, 0, d);
        glTexCoord2f(0, e.y());
        glVertex3f(w, 0, -d);
    } else {
        glNormal3f(0, -1, 0);
        glTexCoord2f(e.x(), e.y());
        glVertex3f(-w, 0, -d);
        glTexCoord2f(0, e.y());
        glVertex3f(w, 0, -d);
        glTexCoord2f(0, 0);
        glVertex3f(w, 0, d);
        glTexCoord2f(e.x(), 0);
        glVertex3f(-w, 0, d);
    }
    glEnd();
}

void drawQuad(int texture, const Float3 c[4], const Float2& e) {
    if (texture != -1)
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    const float st[4][2] = {{e.x(), e.y()}, {e.x(), 0}, {0, 0}, {0, e.y()}};
    glBegin(GL_QUADS);
    // The normal is always -y, whatever corners are given.
    glNormal3f(0, -1, 0);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(st[i][0], st[i][1]);
        glVertex3f(c[i].x(), c[i].y(), c[i].z());
    }
    glEnd();
}

void rotateDegrees(const Float3& a) {
    // Applied to the matrix as x, then y, then z, so vertices turn about z first, then y, then x.
    glRotatef(a.x(), 1, 0, 0);
    glRotatef(a.y(), 0, 1, 0);
    glRotatef(a.z(), 0, 0, 1);
}
