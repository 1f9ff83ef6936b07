#version 440
// A rounded rectangle's soft shadow: full inside, falling off smoothly over
// `falloffX` and `falloffY` (fractions of the effect's size) from each edge
// of the effect, the product of the two rounding the corners.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float falloffX;
    float falloffY;
    vec4 color;
};

void main() {
    float coverage = smoothstep(0.0, falloffX, 0.5 - abs(0.5 - qt_TexCoord0.x))
                   * smoothstep(0.0, falloffY, 0.5 - abs(0.5 - qt_TexCoord0.y));
    fragColor = color * qt_Opacity * coverage * coverage;
}
