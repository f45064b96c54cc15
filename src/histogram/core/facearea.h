#pragma once
// The area of a mesh face as OpenFOAM computes it: the magnitude of the face's
// area vector. A triangle's vector is half the cross product of two edges;
// a face of more points is the sum of the area vectors of the triangles
// (p(i), p(i+1), c) around the plain average c of its points. Summing vectors,
// not triangle magnitudes, keeps warped and concave faces right. The order of
// every operation follows OpenFOAM's, so the result is the same double.

#include <cmath>
#include <cstddef>

namespace velmora {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

namespace facearea_detail {
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double mag(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace facearea_detail

// `point(i)` gives the i-th point of a face of n points. A face of fewer than
// three points, or one whose triangles add up to less than 1e-150, has area 0.
template <class PointOf> double foamFaceArea(std::size_t n, const PointOf& point) {
    using namespace facearea_detail;
    if (n < 3) return 0;
    if (n == 3) {
        const Vec3 p0 = point(0), p1 = point(1), p2 = point(2);
        const Vec3 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
        const Vec3 b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
        const Vec3 c = cross(a, b);
        return mag(Vec3{0.5 * c.x, 0.5 * c.y, 0.5 * c.z});
    }
    Vec3 centre = point(0);
    for (std::size_t i = 1; i < n; ++i) {
        const Vec3 p = point(i);
        centre.x += p.x;
        centre.y += p.y;
        centre.z += p.z;
    }
    const double count = static_cast<double>(n);
    centre = {centre.x / count, centre.y / count, centre.z / count};
    const auto triangle = [&](std::size_t i) {
        const Vec3 p = point(i);
        const Vec3 q = point(i + 1 == n ? 0 : i + 1);
        return cross(Vec3{q.x - p.x, q.y - p.y, q.z - p.z},
                     Vec3{centre.x - p.x, centre.y - p.y, centre.z - p.z});
    };
    Vec3 sum;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 t = triangle(i);
        sum.x += t.x;
        sum.y += t.y;
        sum.z += t.z;
    }
    const double area = mag(Vec3{0.5 * sum.x, 0.5 * sum.y, 0.5 * sum.z});
    // A face is degenerate when its triangles' magnitudes add up to less than
    // 1e-150. They add up to at least twice the area, so only a face this small
    // needs them (a square root per triangle, most of the cost otherwise).
    if (area >= 1e-149) return area;
    double sumMag = 0;
    for (std::size_t i = 0; i < n; ++i)
        sumMag += mag(triangle(i));
    if (sumMag < 1e-150) return 0; // a degenerate face
    return area;
}

} // namespace velmora
