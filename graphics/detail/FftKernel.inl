// The kernel body, included once per instruction set. The including file defines V, kLanes
// (floats per V) and the primitives below before including it.
#include <memory>

namespace {

using OffLineFFT::detail::FftPlan;

// b · w for interleaved complex lanes; wi holds (−im, im, ...).
inline V CMul(V b, V wr, V wi) {
    return Add(Mul(b, wr), Mul(Swap(b), wi));
}

// The buffer holds n lines of g vectors each, transformed alike. The first stage runs while the
// lines are read in bit-reversed order: line y of the input through load(y, j).
template <int g, class Load>
void Passes(const FftPlan& plan, V* l, Load load) {
    const int n = plan.n;
    const int* rev = plan.bitReverse;
    const float* tw = plan.twiddles;
    int h;
    if (plan.passes & 1) {
        for (int i = 0; i < n; i += 2)
            for (int j = 0; j < g; ++j) {
                const int y = rev[i];
                const V a = load(y, j), b = load(y + n / 2, j);
                V* p = l + i * g + j;
                p[0] = Add(a, b);
                p[g] = Sub(a, b);
            }
        h = 2;
    } else {
        // The first radix-4 stage multiplies by 1 and i only.
        const V sign = Pair(tw + 10);
        for (int i = 0; i < n; i += 4)
            for (int j = 0; j < g; ++j) {
                const int y = rev[i];
                const V a = load(y, j), b = load(y + n / 2, j), c = load(y + n / 4, j),
                        d = load(y + 3 * n / 4, j);
                const V a1 = Add(a, b), b1 = Sub(a, b), c1 = Add(c, d), d1 = Sub(c, d);
                const V t = Mul(Swap(d1), sign);
                V* p = l + i * g + j;
                p[0] = Add(a1, c1);
                p[2 * g] = Sub(a1, c1);
                p[g] = Add(b1, t);
                p[3 * g] = Sub(b1, t);
            }
        h = 4;
        tw += 12;
    }
    for (; h < n; h *= 4)
        for (int k = 0; k < h; ++k, tw += 12) {
            const V w1r = Pair(tw), w1i = Pair(tw + 2), w2r = Pair(tw + 4), w2i = Pair(tw + 6);
            const V w3r = Pair(tw + 8), w3i = Pair(tw + 10);
            const int s = h * g;
            for (int base = k; base < n; base += 4 * h)
                for (int j = 0; j < g; ++j) {
                    V* p = l + base * g + j;
                    const V a = p[0], b = p[s], c = p[2 * s], d = p[3 * s];
                    V t = CMul(b, w1r, w1i);
                    const V a1 = Add(a, t), b1 = Sub(a, t);
                    t = CMul(d, w1r, w1i);
                    const V c1 = Add(c, t), d1 = Sub(c, t);
                    t = CMul(c1, w2r, w2i);
                    p[0] = Add(a1, t);
                    p[2 * s] = Sub(a1, t);
                    t = CMul(d1, w3r, w3i);
                    p[s] = Add(b1, t);
                    p[3 * s] = Sub(b1, t);
                }
        }
}

// Along y: each strip is one cache line's worth of consecutive floats of every line, so a line
// of the field is fetched once however its address maps into the cache.
constexpr int kStrip = 16 / kLanes;

void Columns(const FftPlan& plan, const float* in, float* out, int lineFloats, V* l) {
    const int n = plan.n;
    for (int s = 0; s < lineFloats; s += kStrip * kLanes) {
        const float* src = in + s;
        Passes<kStrip>(plan, l, [&](int y, int j) {
            return Load(src + static_cast<std::ptrdiff_t>(y) * lineFloats + j * kLanes);
        });
        for (int y = 0; y < n; ++y) {
            float* dst = out + static_cast<std::ptrdiff_t>(y) * lineFloats + s;
            for (int j = 0; j < kStrip; ++j) Store(dst + j * kLanes, l[y * kStrip + j]);
        }
    }
}

// Along x: each strip takes one element from each of kLanes / chunk consecutive lines.
template <int chunk>
void Rows(const FftPlan& plan, const float* in, float* out, V* l) {
    const int n = plan.n;
    const std::ptrdiff_t line = static_cast<std::ptrdiff_t>(n) * chunk;
    for (int y0 = 0; y0 < n; y0 += kLanes / chunk) {
        const float* src = in + y0 * line;
        Passes<1>(plan, l, [&](int x, int) { return Gather<chunk>(src + x * chunk, line); });
        float* dst = out + y0 * line;
        for (int x = 0; x < n; ++x) Scatter<chunk>(dst + x * chunk, line, l[x]);
    }
}

void Transform(const FftPlan& plan, const float* in, float* tmp, float* out, int chunk) {
    constexpr int kStackLines = 512;
    alignas(32) float stack[kStackLines * kStrip * kLanes];
    struct Line {
        V v[kStrip];
    };
    std::unique_ptr<Line[]> heap;
    V* l = reinterpret_cast<V*>(stack);
    if (plan.n > kStackLines) {
        heap.reset(new Line[static_cast<std::size_t>(plan.n)]);
        l = heap[0].v;
    }
    if (chunk == 2)
        Rows<2>(plan, in, tmp, l);
    else
        Rows<4>(plan, in, tmp, l);
    Columns(plan, tmp, out, plan.n * chunk, l);
}

}  // namespace
