// Draws the two pictures of the game window and writes them as JPEG files:
//   panel.jpg  200 x 400   the blue bevelled panel behind the buttons
//   ampel.jpg  766 x 1165  a dark, snow-capped traffic light in front of snowy branches,
//                          under a dusky sky at the top, where the title lies
// Usage: make_pictures OUTPUT_FOLDER
// Everything is drawn from a fixed seed, so the same program always writes the same files.

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Small maths

struct Vec {
    float x = 0;
    float y = 0;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, float k) {
    return {a.x * k, a.y * k};
}
float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
float length(Vec a) {
    return std::sqrt(dot(a, a));
}

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 1;
};

Vec3 normalised(Vec3 v) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return n > 0 ? Vec3{v.x / n, v.y / n, v.z / n} : Vec3{};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator*(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
Rgb mix(Rgb a, Rgb b, float t) {
    return a * (1 - t) + b * t;
}

float clamp01(float v) {
    return std::clamp(v, 0.0F, 1.0F);
}
float smoothstep(float edge0, float edge1, float x) {
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
float gauss(float x) {
    return std::exp(-x * x);
}

// Coverage of a shape at signed distance d (negative inside) with an edge `soft` units wide.
float coverage(float d, float soft) {
    return clamp01(0.5F - d / soft);
}

// All light in the scene comes from the overcast sky, a little from the upper left.
const Vec3 kLight = normalised({-0.35F, -0.7F, 0.62F});

// ---------------------------------------------------------------------------------------------
// Deterministic randomness: our own generator and noise, so every platform draws the same.

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }
    float uniform() { return static_cast<float>(next() >> 40U) / static_cast<float>(1U << 24U); }
    float range(float low, float high) { return low + (high - low) * uniform(); }

private:
    std::uint64_t state_;
};

float latticeValue(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393U +
                      static_cast<std::uint32_t>(y) * 668265263U + seed * 2246822519U;
    h = (h ^ (h >> 13U)) * 1274126177U;
    h ^= h >> 16U;
    return static_cast<float>(h & 0xFFFFFFU) / static_cast<float>(0xFFFFFFU);
}

// Smooth value noise in [0, 1].
float valueNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = smoothstep(0, 1, x - fx);
    const float ty = smoothstep(0, 1, y - fy);
    const float top = latticeValue(ix, iy, seed) * (1 - tx) + latticeValue(ix + 1, iy, seed) * tx;
    const float bottom =
        latticeValue(ix, iy + 1, seed) * (1 - tx) + latticeValue(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

float fractalNoise(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0;
    float weight = 0.5F;
    float total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + static_cast<std::uint32_t>(i));
        total += weight;
        x *= 2.03F;
        y *= 2.03F;
        weight *= 0.5F;
    }
    return sum / total;
}

// ---------------------------------------------------------------------------------------------
// The canvas: a supersampled float picture, addressed in output-picture units.

struct Box {
    float left, top, right, bottom;
};

struct Ink {
    Rgb colour;
    float alpha = 0;
};

class Canvas {
public:
    Canvas(int width, int height, int scale)
        : width_(width), height_(height), scale_(scale), columns_(width * scale),
          rows_(height * scale), pixels_(static_cast<std::size_t>(columns_) * rows_) {}

    int width() const { return width_; }
    int height() const { return height_; }
    float pixelSize() const { return 1.0F / static_cast<float>(scale_); }

    // Calls shade(point) for every subpixel centre inside box and blends the returned ink.
    template <class Shade> void paint(Box box, Shade shade) {
        forEachSubpixel(box, [&](Vec p, std::size_t index) {
            const Ink ink = shade(p);
            if (ink.alpha > 0) {
                pixels_[index] = mix(pixels_[index], ink.colour, std::min(ink.alpha, 1.0F));
            }
        });
    }

    template <class Visit> void forEachSubpixel(Box box, Visit visit) const {
        const float s = static_cast<float>(scale_);
        const int i0 = std::max(0, static_cast<int>(std::floor(box.left * s)));
        const int j0 = std::max(0, static_cast<int>(std::floor(box.top * s)));
        const int i1 = std::min(columns_, static_cast<int>(std::ceil(box.right * s)));
        const int j1 = std::min(rows_, static_cast<int>(std::ceil(box.bottom * s)));
        for (int j = j0; j < j1; ++j) {
            for (int i = i0; i < i1; ++i) {
                visit(Vec{(static_cast<float>(i) + 0.5F) / s, (static_cast<float>(j) + 0.5F) / s},
                      subpixelIndex(i, j));
            }
        }
    }

    std::size_t subpixelCount() const { return pixels_.size(); }
    Rgb& at(std::size_t index) { return pixels_[index]; }

    // Box-filters the subpixels down to 8-bit RGB, adding a faint even film grain.
    std::vector<std::uint8_t> downscaled(float grain, std::uint64_t seed) const {
        Rng rng(seed);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 3);
        const float norm = 1.0F / static_cast<float>(scale_ * scale_);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                Rgb sum;
                for (int j = 0; j < scale_; ++j) {
                    for (int i = 0; i < scale_; ++i) {
                        sum = sum + pixels_[subpixelIndex(x * scale_ + i, y * scale_ + j)];
                    }
                }
                const float noise = grain * (rng.uniform() + rng.uniform() - 1.0F);
                const std::array<float, 3> channels{sum.r, sum.g, sum.b};
                for (std::size_t c = 0; c < 3; ++c) {
                    const float v = channels[c] * norm + noise;
                    out[(static_cast<std::size_t>(y) * width_ + x) * 3 + c] =
                        static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0F, 255.0F)));
                }
            }
        }
        return out;
    }

private:
    std::size_t subpixelIndex(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int width_;
    int height_;
    int scale_;
    int columns_;
    int rows_;
    std::vector<Rgb> pixels_;
};

// ---------------------------------------------------------------------------------------------
// JPEG output

struct FileCloser {
    // The unique_ptr below is the FILE's owner; this is only its deleter.
    void operator()(std::FILE* file) const {
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
        std::fclose(file);
    }
};

void writeJpeg(const std::filesystem::path& path, int width, int height,
               const std::vector<std::uint8_t>& rgb, int quality) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour keeps the panel's coloured bands sharp.
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    const auto stride = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the row, its interface just lacks the const.
        auto* row = const_cast<JSAMPLE*>(rgb.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

// ---------------------------------------------------------------------------------------------
// The panel: a raised button face, light bands top and left, black bands right and bottom.

std::vector<std::uint8_t> drawPanel(int width, int height) {
    constexpr int band = 10;
    constexpr std::array<std::uint8_t, 3> face{76, 79, 194};
    constexpr std::array<std::uint8_t, 3> light{116, 119, 255};
    constexpr std::array<std::uint8_t, 3> shadow{0, 0, 0};
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inLight = x < band || y < band;
            const bool inShadow = x >= width - band || y >= height - band;
            // Where two bands meet, the diagonal through the corner divides them.
            const bool lightWins =
                (x < band && x + y < height - 1) || (y < band && x + y < width - 1);
            const auto& colour = inLight && (!inShadow || lightWins) ? light
                                 : inShadow                          ? shadow
                                                                     : face;
            out.insert(out.end(), colour.begin(), colour.end());
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Snow: lumps drawn as half-ellipsoids into a height field, so that overlapping lumps merge into
// one surface with creases between them instead of stacking up as separate discs.

struct Lump {
    Vec centre;
    float rx, ry;
    float lift = 0; // raises the lump above its neighbours
};

struct Look {
    Rgb haze; // colour of the air in front of far things
    float hazeAmount = 0;
    float soft = 1; // edge width in picture pixels, wider for things out of focus
};

Rgb shadeSnow(Vec3 normal, Vec p) {
    const float diffuse = std::max(0.0F, dot(normal, kLight));
    const Rgb shade{150, 167, 198};
    const Rgb lit{250, 252, 255};
    // Snow scatters light under its surface, so even its shaded side stays fairly bright.
    Rgb colour = mix(shade, lit, 0.3F + 0.7F * std::pow(diffuse, 0.8F));
    const float sparkle = fractalNoise(p.x * 0.5F, p.y * 0.5F, 91, 2);
    return colour * (0.97F + 0.05F * sparkle);
}

class SnowLayer {
public:
    explicit SnowLayer(Canvas& canvas)
        : canvas_(canvas), height_(canvas.subpixelCount(), 0.0F),
          cover_(canvas.subpixelCount(), 0.0F), normal_(canvas.subpixelCount()) {}

    void add(const Lump& lump, float soft) {
        const Box box{lump.centre.x - lump.rx - soft, lump.centre.y - lump.ry - soft,
                      lump.centre.x + lump.rx + soft, lump.centre.y + lump.ry + soft};
        grow(box);
        canvas_.forEachSubpixel(box, [&](Vec p, std::size_t index) {
            const float u = (p.x - lump.centre.x) / lump.rx;
            const float v = (p.y - lump.centre.y) / lump.ry;
            const float q = 1 - u * u - v * v;
            const float rz = lump.ry;
            deposit(index, q * std::min(lump.rx, lump.ry) * 0.5F / soft,
                    rz * std::sqrt(std::max(q, 0.0F)) + lump.lift,
                    {u / lump.rx, v / lump.ry, std::sqrt(std::max(q, 0.02F)) / rz});
        });
    }

    // A round roll of snow along a segment; rolls that share their ends join without a seam.
    void addRoll(Vec a, Vec b, float ra, float rb, float soft) {
        const float r = std::max(ra, rb) + soft;
        const Box box{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
                      std::max(a.y, b.y) + r};
        grow(box);
        const Vec d = b - a;
        const float len2 = std::max(dot(d, d), 1e-6F);
        canvas_.forEachSubpixel(box, [&](Vec p, std::size_t index) {
            const float t = std::clamp(dot(p - a, d) / len2, 0.0F, 1.0F);
            const Vec off = p - (a + d * t);
            const float radius = ra + (rb - ra) * t;
            const float dist = length(off);
            const float q = 1 - (dist / radius) * (dist / radius);
            deposit(index, (radius - dist) / soft, radius * std::sqrt(std::max(q, 0.0F)),
                    {off.x / radius, off.y / radius, std::sqrt(std::max(q, 0.02F))});
        });
    }

    // Composites what was added since the last flush onto the canvas and clears the layer.
    void flush(const Look& look) {
        if (!dirty_) {
            return;
        }
        canvas_.forEachSubpixel(bounds_, [&](Vec p, std::size_t index) {
            if (cover_[index] > 0) {
                const Rgb snow = mix(shadeSnow(normal_[index], p), look.haze, look.hazeAmount);
                canvas_.at(index) = mix(canvas_.at(index), snow, cover_[index]);
            }
            cover_[index] = 0;
            height_[index] = 0;
        });
        dirty_ = false;
    }

private:
    void deposit(std::size_t index, float edge, float z, Vec3 normal) {
        const float cover = clamp01(edge + 0.5F);
        if (cover <= 0) {
            return;
        }
        cover_[index] = std::max(cover_[index], cover);
        if (z >= height_[index]) {
            height_[index] = z;
            normal_[index] = normalised(normal);
        }
    }

    void grow(Box box) {
        if (!dirty_) {
            bounds_ = box;
            dirty_ = true;
            return;
        }
        bounds_ = {std::min(bounds_.left, box.left), std::min(bounds_.top, box.top),
                   std::max(bounds_.right, box.right), std::max(bounds_.bottom, box.bottom)};
    }

    Canvas& canvas_;
    std::vector<float> height_;
    std::vector<float> cover_;
    std::vector<Vec3> normal_;
    Box bounds_{};
    bool dirty_ = false;
};

// ---------------------------------------------------------------------------------------------
// Branches: limbs that wander, taper and fork, carrying snow on their upper sides.

struct Segment {
    Vec a, b;
    float ra, rb;
};

struct Growth {
    float angle;
    float length;
    float radius;
    int depth;
};

void growLimb(Rng& rng, Vec start, Growth g, std::vector<Segment>& out) {
    constexpr float stepLength = 9;
    const int steps = std::max(2, static_cast<int>(g.length / stepLength));
    Vec p = start;
    float angle = g.angle;
    for (int i = 0; i < steps; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(steps);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(steps);
        const float r0 = g.radius * (1 - 0.75F * t0);
        const float r1 = g.radius * (1 - 0.75F * t1);
        angle += rng.range(-0.16F, 0.16F);
        // Thin wood bends under the weight of its snow.
        angle += 0.012F * std::cos(angle) * (g.radius < 4 ? 1.5F : 0.5F);
        const Vec q = p + Vec{std::cos(angle), std::sin(angle)} * stepLength;
        out.push_back({p, q, r0, r1});
        if (g.depth > 0 && i > 0 && rng.uniform() < 0.22F) {
            const float side = rng.uniform() < 0.5F ? -1.0F : 1.0F;
            growLimb(rng, q,
                     {angle + side * rng.range(0.35F, 0.95F),
                      g.length * (1 - t1) * rng.range(0.45F, 0.8F), r1 * 0.8F, g.depth - 1},
                     out);
        }
        p = q;
    }
}

float segmentDistance(Vec p, const Segment& s, float& along, float& across) {
    const Vec d = s.b - s.a;
    const float len2 = std::max(dot(d, d), 1e-6F);
    along = std::clamp(dot(p - s.a, d) / len2, 0.0F, 1.0F);
    const Vec closest = s.a + d * along;
    const float r = s.ra + (s.rb - s.ra) * along;
    const Vec off = p - closest;
    // Across is -1 on the upper side and +1 on the lower, in units of the local radius.
    Vec up{d.y, -d.x};
    if (up.y > 0) {
        up = up * -1.0F;
    }
    across = -dot(off, up) / (std::sqrt(len2) * r);
    return length(off) - r;
}

void paintBark(Canvas& canvas, const std::vector<Segment>& limb, const Look& look) {
    const Rgb bark{64, 54, 48};
    for (const Segment& s : limb) {
        const float r = std::max(s.ra, s.rb) + look.soft;
        const Box box{std::min(s.a.x, s.b.x) - r, std::min(s.a.y, s.b.y) - r,
                      std::max(s.a.x, s.b.x) + r, std::max(s.a.y, s.b.y) + r};
        canvas.paint(box, [&](Vec p) {
            float along = 0;
            float across = 0;
            const float d = segmentDistance(p, s, along, across);
            const float alpha = coverage(d, look.soft);
            if (alpha <= 0) {
                return Ink{};
            }
            const float side = std::clamp(across, -1.0F, 1.0F);
            const float grain = fractalNoise(p.x * 0.35F, p.y * 0.35F, 17, 3);
            // Lit a little from above, darker underneath where the snow shades the wood.
            const float light = 0.55F + 0.35F * (1 - side) * 0.5F + 0.25F * (grain - 0.5F);
            return Ink{mix(bark * light, look.haze, look.hazeAmount), alpha};
        });
    }
}

// How deep the snow lies on a limb at a point: patchy, and only where the wood is level.
float snowDepth(Vec at, float radius, float level) {
    const float load = fractalNoise(at.x * 0.025F, at.y * 0.025F, 33, 3);
    return (0.45F * radius + 1.4F) * smoothstep(0.3F, 0.6F, level) * smoothstep(0.3F, 0.55F, load) *
           (0.7F + 0.8F * load);
}

void addBranchSnow(SnowLayer& snow, const std::vector<Segment>& limb, float soft) {
    for (const Segment& s : limb) {
        const Vec d = s.b - s.a;
        const float len = length(d);
        const float level = std::abs(d.x) / len; // 1 lying flat, 0 upright
        Vec up = Vec{d.y, -d.x} * (1 / len);
        if (up.y > 0) {
            up = up * -1.0F;
        }
        const float da = snowDepth(s.a, s.ra, level);
        const float db = snowDepth(s.b, s.rb, level);
        if (std::max(da, db) < 0.6F) {
            continue;
        }
        snow.addRoll(s.a + up * (0.55F * s.ra), s.b + up * (0.55F * s.rb), da, db, soft);
    }
}

// A tree's worth of limbs entering the picture from its edges.
struct LimbStart {
    Vec at;
    float angle;
    float length;
    float radius;
};

void paintBranches(Canvas& canvas, SnowLayer& snow, const std::vector<LimbStart>& starts,
                   std::uint64_t seed, const Look& look) {
    Rng rng(seed);
    for (const LimbStart& start : starts) {
        std::vector<Segment> limb;
        growLimb(rng, start.at, {start.angle, start.length, start.radius, 3}, limb);
        paintBark(canvas, limb, look);
        addBranchSnow(snow, limb, look.soft);
        snow.flush(look);
    }
}

std::vector<LimbStart> scatterLimbs(Rng& rng, int count, float width, float height, float radius) {
    std::vector<LimbStart> starts;
    for (int i = 0; i < count; ++i) {
        const float y = rng.range(-0.05F, 0.8F) * height;
        const bool fromLeft = (i % 2) == 0;
        const float tilt = rng.range(-0.45F, 0.35F);
        starts.push_back({{fromLeft ? -20.0F : width + 20.0F, y},
                          fromLeft ? tilt : std::numbers::pi_v<float> - tilt,
                          rng.range(0.5F, 0.95F) * width,
                          radius * rng.range(0.7F, 1.3F)});
    }
    return starts;
}

// ---------------------------------------------------------------------------------------------
// The traffic light

constexpr int kAmpelWidth = 766;
constexpr int kAmpelHeight = 1165;
constexpr float kLightX = 376;
constexpr std::array<float, 3> kLensY{370, 599, 828};
constexpr float kLensRadius = 80;
constexpr float kHousingHalfWidth = 132;
constexpr float kHousingTop = 256;
constexpr float kHousingBottom = 942;
constexpr float kHousingCorner = 18;
constexpr float kVisorLift = 7; // the hood's rim sits a little above the lens centre
constexpr float kVisorInner = 95;
constexpr float kVisorOuter = 107;
constexpr float kVisorSweep = 1.85F; // the hood reaches this far down each side, in radians

float roundedBoxDistance(Vec p, Vec centre, Vec half, float radius) {
    const float qx = std::abs(p.x - centre.x) - half.x + radius;
    const float qy = std::abs(p.y - centre.y) - half.y + radius;
    const float outside = std::hypot(std::max(qx, 0.0F), std::max(qy, 0.0F));
    return outside + std::min(std::max(qx, qy), 0.0F) - radius;
}

void paintSky(Canvas& canvas) {
    const auto h = static_cast<float>(canvas.height());
    canvas.paint({0, 0, static_cast<float>(canvas.width()), h}, [h](Vec p) {
        const Rgb top{170, 184, 202};
        const Rgb bottom{214, 221, 229};
        const float cloud = fractalNoise(p.x / 260, p.y / 260, 5, 4);
        return Ink{mix(top, bottom, p.y / h) * (0.95F + 0.1F * cloud), 1};
    });
}

// A metal cylinder seen from the front, brightest left of its axis.
float cylinderLight(float u) {
    return 0.5F + 0.45F * gauss((u + 0.4F) / 0.45F) + 0.12F * (1 - u * u);
}

void paintPole(Canvas& canvas) {
    const Rgb steel{150, 155, 160};
    constexpr float poleHalf = 31;
    constexpr float collarHalf = 46;
    constexpr float collarBottom = 990;
    canvas.paint({kLightX - poleHalf - 2, collarBottom - 5, kLightX + poleHalf + 2, kAmpelHeight},
                 [&](Vec p) {
                     const float u = (p.x - kLightX) / poleHalf;
                     const float alpha = coverage(std::abs(p.x - kLightX) - poleHalf, 1.0F);
                     const float rust = fractalNoise(p.x * 0.1F, p.y * 0.03F, 61, 3);
                     return Ink{steel * (cylinderLight(u) * (0.9F + 0.2F * rust)), alpha};
                 });
    // The clamp that holds the housing, in the housing's shadow.
    const Box collar{kLightX - collarHalf - 2, kHousingBottom - 20, kLightX + collarHalf + 2,
                     collarBottom + 2};
    canvas.paint(collar, [&](Vec p) {
        const float d =
            roundedBoxDistance(p, {kLightX, (kHousingBottom - 20 + collarBottom) * 0.5F},
                               {collarHalf, (collarBottom - kHousingBottom + 20) * 0.5F}, 6);
        const float u = (p.x - kLightX) / collarHalf;
        const float shade = 0.55F + 0.45F * smoothstep(kHousingBottom, collarBottom, p.y);
        return Ink{Rgb{88, 92, 97} * (cylinderLight(u) * shade), coverage(d, 1.0F)};
    });
}

void paintHousing(Canvas& canvas) {
    const Vec centre{kLightX, (kHousingTop + kHousingBottom) * 0.5F};
    const Vec half{kHousingHalfWidth, (kHousingBottom - kHousingTop) * 0.5F};
    const Rgb paint{46, 48, 52};
    const Box box{kLightX - kHousingHalfWidth - 2, kHousingTop - 2, kLightX + kHousingHalfWidth + 2,
                  kHousingBottom + 2};
    canvas.paint(box, [&](Vec p) {
        const float d = roundedBoxDistance(p, centre, half, kHousingCorner);
        const float u = (p.x - kLightX) / kHousingHalfWidth;
        float light = 0.45F + 0.35F * gauss((u + 0.45F) / 0.5F) + 0.15F * (1 - u * u);
        // A narrow rounded rim: lit along the top and left, dark along the bottom and right.
        const float rim = smoothstep(-9, 0, d);
        const float facing = (p.x < kLightX ? 0.6F : -0.5F) +
                             (p.y < centre.y ? 0.5F : -0.8F) *
                                 smoothstep(0.6F, 1, std::abs(p.y - centre.y) / half.y);
        light *= 1 + rim * 0.45F * facing;
        light *= 0.95F + 0.1F * fractalNoise(p.x * 0.2F, p.y * 0.2F, 23, 2);
        return Ink{paint * light, coverage(d, 1.0F)};
    });
    // The three chambers are bolted together; each joint is a dark seam with a lit lip below.
    for (std::size_t i = 0; i + 1 < kLensY.size(); ++i) {
        const float seam = (kLensY[i] + kLensY[i + 1]) * 0.5F;
        canvas.paint({box.left, seam - 4, box.right, seam + 4}, [&](Vec p) {
            const float inside = coverage(roundedBoxDistance(p, centre, half, kHousingCorner), 1);
            const float dark = coverage(std::abs(p.y - seam) - 1.4F, 0.8F);
            const float lip = coverage(std::abs(p.y - seam - 2.6F) - 0.7F, 0.8F);
            if (dark > 0) {
                return Ink{Rgb{12, 12, 14}, dark * inside};
            }
            return Ink{Rgb{96, 99, 104}, 0.6F * lip * inside};
        });
    }
}

void paintScrews(Canvas& canvas) {
    for (const float lensY : kLensY) {
        for (const float dy : {-96.0F, 96.0F}) {
            for (const float dx : {-112.0F, 112.0F}) {
                const Vec c{kLightX + dx, lensY + dy};
                canvas.paint({c.x - 7, c.y - 7, c.x + 7, c.y + 7}, [&](Vec p) {
                    const Vec off = p - c;
                    const float r = length(off);
                    const float light = 0.7F - 0.08F * (off.x + off.y);
                    return Ink{Rgb{70, 72, 76} * std::max(light, 0.3F), coverage(r - 5, 1)};
                });
            }
        }
    }
}

struct Lamp {
    Vec centre;
    Rgb glass; // the colour of the unlit lens
};

Ink lensInk(Vec p, const Lamp& lamp) {
    const Vec off = p - lamp.centre;
    const float r = length(off) / kLensRadius;
    const float alpha = coverage(length(off) - kLensRadius, 1);
    if (alpha <= 0) {
        return {};
    }
    const float dx = off.x / kLensRadius;
    const float dy = off.y / kLensRadius;
    // A slightly domed glass: lighter in the middle, with the fine rings of a Fresnel lens.
    Rgb colour = lamp.glass * (0.55F + 0.5F * (1 - r * r));
    colour = colour * (1 + 0.06F * std::sin(r * kLensRadius * 0.95F) * (0.3F + r));
    // The hood keeps the sky off the top of the glass.
    colour = colour * (0.45F + 0.55F * smoothstep(-1.0F, 0.15F, dy));
    // The snow on the ground shows as a broad soft sheen low on the glass ...
    const float sheen = gauss((dx + 0.1F) / 0.55F) * gauss((dy - 0.62F) / 0.2F) * 0.22F;
    colour = mix(colour, Rgb{205, 214, 228}, sheen);
    // ... and the bright sky beside the hood as a small sharp highlight upper left.
    const float ux = (dx + 0.38F) * 0.82F + (dy + 0.3F) * 0.57F;
    const float uy = -(dx + 0.38F) * 0.57F + (dy + 0.3F) * 0.82F;
    const float spot = smoothstep(1, 0.55F, std::hypot(ux / 0.2F, uy / 0.09F)) * 0.55F;
    colour = mix(colour, Rgb{236, 240, 248}, spot);
    return {colour, alpha};
}

Ink bezelInk(Vec p, const Lamp& lamp) {
    const Vec off = p - lamp.centre;
    const float r = length(off);
    const float alpha = coverage(r - (kLensRadius + 11), 1);
    if (alpha <= 0) {
        return {};
    }
    // A rounded metal ring: catches light on its upper left, falls dark lower right.
    const float across = std::clamp((r - kLensRadius - 5.5F) / 5.5F, -1.0F, 1.0F);
    const float facing = -(off.x + off.y) / (r * std::numbers::sqrt2_v<float>);
    const float light = 0.35F + 0.35F * (1 - across * across) * (0.6F + 0.6F * facing);
    return {Rgb{60, 62, 66} * light, alpha};
}

// Signed distance to the hood's rim: a thick arc around the top of the lens.
float visorDistance(Vec p, const Lamp& lamp, float inner, float outer, float& angle) {
    const Vec off = p - (lamp.centre - Vec{0, kVisorLift});
    const float r = length(off);
    angle = std::atan2(off.x, -off.y);
    const float ring = std::abs(r - (inner + outer) * 0.5F) - (outer - inner) * 0.5F;
    const float ends = (std::abs(angle) - kVisorSweep) * r;
    return std::max(ring, ends);
}

void paintLamp(Canvas& canvas, const Lamp& lamp) {
    const Box box{lamp.centre.x - kVisorOuter - 2, lamp.centre.y - kVisorOuter - kVisorLift - 2,
                  lamp.centre.x + kVisorOuter + 2, lamp.centre.y + kVisorOuter + 2};
    // The inside of the hood, almost black, seen between the rim and the lens.
    canvas.paint(box, [&](Vec p) {
        float angle = 0;
        const float d = visorDistance(p, lamp, kLensRadius, kVisorInner + 1, angle);
        const float depth = clamp01((length(p - lamp.centre) - kLensRadius) / 16);
        return Ink{Rgb{10, 10, 12} + Rgb{14, 14, 16} * depth, coverage(d, 1)};
    });
    canvas.paint(box, [&](Vec p) { return bezelInk(p, lamp); });
    canvas.paint(box, [&](Vec p) { return lensInk(p, lamp); });
    canvas.paint(box, [&](Vec p) {
        float angle = 0;
        const float d = visorDistance(p, lamp, kVisorInner, kVisorOuter, angle);
        const float alpha = coverage(d, 1);
        if (alpha <= 0) {
            return Ink{};
        }
        const float r = length(p - (lamp.centre - Vec{0, kVisorLift}));
        const float across = (r - kVisorInner) / (kVisorOuter - kVisorInner);
        // The front edge of the hood: its top catches the sky, its sides turn away.
        const float facing = std::max(0.0F, std::cos(angle + 0.35F));
        const float rounded = std::sin(clamp01(across) * std::numbers::pi_v<float>);
        const float edge = gauss((across - 0.8F) / 0.12F) * facing;
        const float light = 0.4F + 0.55F * facing * (0.4F + 0.6F * rounded) + 0.5F * edge;
        return Ink{Rgb{66, 69, 74} * light, alpha};
    });
}

void addCapSnow(SnowLayer& snow, Rng& rng) {
    // A roll along the whole top edge, hanging a little over the sides ...
    constexpr int pieces = 12;
    const float left = kLightX - kHousingHalfWidth - 4;
    const float span = 2 * kHousingHalfWidth + 8;
    float previous = 12;
    for (int i = 0; i < pieces; ++i) {
        const float x0 = left + span * static_cast<float>(i) / pieces;
        const float x1 = left + span * static_cast<float>(i + 1) / pieces;
        const float next = i + 1 == pieces ? 12 : rng.range(16, 24);
        snow.addRoll({x0, kHousingTop - 8}, {x1, kHousingTop - 8}, previous, next, 1.2F);
        previous = next;
    }
    // ... and a few big drifts on it, deepest in the middle.
    for (int i = 0; i < 7; ++i) {
        const float t = (static_cast<float>(i) + rng.range(0.2F, 0.8F)) / 7 * 2 - 1;
        const float mound = 1 - t * t;
        snow.add({{kLightX + t * (kHousingHalfWidth - 30), kHousingTop - 14 - 12 * mound},
                  rng.range(42, 62),
                  (18 + 14 * mound) * rng.range(0.85F, 1.1F),
                  rng.range(0, 4)},
                 1.2F);
    }
}

void addVisorSnow(SnowLayer& snow, Rng& rng, const Lamp& lamp) {
    const Vec rimCentre = lamp.centre - Vec{0, kVisorLift};
    constexpr int pieces = 14;
    constexpr float sweep = 1.05F;
    const auto pointAt = [&](int i, float& depth) {
        const float angle = (static_cast<float>(i) / pieces * 2 - 1) * sweep;
        depth = (1.5F + 10.5F * std::pow(std::cos(angle / sweep * 1.45F), 0.9F)) *
                (0.85F + 0.3F * valueNoise(angle * 3, lamp.centre.y, 47));
        return rimCentre +
               Vec{std::sin(angle), -std::cos(angle)} * (kVisorOuter - 3 + 0.5F * depth);
    };
    float depthA = 0;
    Vec a = pointAt(0, depthA);
    for (int i = 1; i <= pieces; ++i) {
        float depthB = 0;
        const Vec b = pointAt(i, depthB);
        snow.addRoll(a, b, std::max(depthA, 0.5F), std::max(depthB, 0.5F), 1.2F);
        a = b;
        depthA = depthB;
    }
    // One or two lumps where more snow slid together.
    snow.add({rimCentre + Vec{rng.range(-30, 30), -kVisorOuter - 8}, rng.range(22, 30),
              rng.range(9, 12)},
             1.2F);
}

// Falling flakes: most small and sharp, a few large and blurred close to the camera.
void paintFlakes(Canvas& canvas, Rng& rng) {
    for (int i = 0; i < 140; ++i) {
        const bool near = i % 10 == 0;
        const Vec c{rng.range(0, kAmpelWidth), rng.range(0, kAmpelHeight)};
        const float r = near ? rng.range(3.5F, 6) : rng.range(0.7F, 2);
        const float soft = near ? r * 1.2F : 0.8F;
        const float strength = near ? 0.35F : rng.range(0.5F, 0.9F);
        canvas.paint({c.x - r - soft, c.y - r - soft, c.x + r + soft, c.y + r + soft}, [&](Vec p) {
            return Ink{Rgb{246, 248, 252}, strength * coverage(length(p - c) - r, soft)};
        });
    }
}

// The top of the picture lies under a heavy snow cloud, dusky enough that the game's white
// title and subtitle over it read: their box is about the top 125 units of the left 470.
constexpr float kDuskBottom = 135;
constexpr float kDuskFeather = 60;

void paintDusk(Canvas& canvas) {
    canvas.paint({0, 0, static_cast<float>(canvas.width()), kDuskBottom + kDuskFeather}, [](Vec p) {
        const float shade = 1 - smoothstep(kDuskBottom, kDuskBottom + kDuskFeather, p.y);
        return Ink{Rgb{22, 26, 40}, 0.64F * shade};
    });
}

std::vector<LimbStart> nearLimbs() {
    // Hand-placed so the big limbs frame the light instead of hiding behind it.
    return {
        {{-20, 140}, 0.1F, 700, 15},  {{-20, 430}, -0.25F, 520, 12}, {{-20, 700}, -0.05F, 430, 10},
        {{-20, 1010}, -0.4F, 380, 9}, {{786, 60}, 2.95F, 640, 14},   {{786, 330}, 3.3F, 560, 13},
        {{786, 610}, 3.05F, 420, 10}, {{786, 900}, 3.4F, 400, 9},    {{260, -20}, 1.9F, 300, 8},
        {{560, -20}, 1.2F, 280, 8},
    };
}

std::vector<std::uint8_t> drawAmpel() {
    Canvas canvas(kAmpelWidth, kAmpelHeight, 3);
    SnowLayer snow(canvas);
    paintSky(canvas);

    const Rgb sky{196, 205, 216};
    Rng scatter(2024);
    paintBranches(canvas, snow, scatterLimbs(scatter, 12, kAmpelWidth, kAmpelHeight, 9), 11,
                  {sky, 0.72F, 7});
    paintBranches(canvas, snow, scatterLimbs(scatter, 8, kAmpelWidth, kAmpelHeight, 10), 12,
                  {sky, 0.42F, 3.5F});
    paintBranches(canvas, snow, nearLimbs(), 13, {sky, 0.08F, 1.6F});

    paintPole(canvas);
    paintHousing(canvas);
    paintScrews(canvas);
    const std::array<Rgb, 3> glass{Rgb{74, 22, 20}, Rgb{78, 62, 20}, Rgb{20, 58, 44}};
    Rng rng(7);
    for (std::size_t i = 0; i < kLensY.size(); ++i) {
        const Lamp lamp{{kLightX, kLensY[i]}, glass[i]};
        paintLamp(canvas, lamp);
        addVisorSnow(snow, rng, lamp);
        snow.flush({sky, 0, 1.2F});
    }
    addCapSnow(snow, rng);
    snow.flush({sky, 0, 1.2F});
    paintFlakes(canvas, rng);
    paintDusk(canvas);
    return canvas.downscaled(1.6F, 99);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_pictures OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        writeJpeg(folder / "panel.jpg", 200, 400, drawPanel(200, 400), 90);
        writeJpeg(folder / "ampel.jpg", kAmpelWidth, kAmpelHeight, drawAmpel(), 90);
    } catch (const std::exception& error) {
        std::cerr << "make_pictures: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
