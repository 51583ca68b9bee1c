#include "engine/navigation/nav_agent.hpp"

#include <DetourPathCorridor.h>

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_world.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

/// Signed yaw in degrees from `from` to `to`, both flat: positive turns clockwise seen from above.
float YawBetween(Vector3 from, Vector3 to) {
    return DeltaAngle(std::atan2(from.x, from.z) * kRadToDeg, std::atan2(to.x, to.z) * kRadToDeg);
}

}  // namespace

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<dtPathCorridor>()) {
    corridor_->init(NavMeshWorld::kMaxPath);
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() { GetEngine().Get<Navigation>().agents_.push_back(this); }

void NavMeshAgent::OnDisable() {
    ResetPath();
    if (Navigation* nav = GetEngine().Find<Navigation>()) std::erase(nav->agents_, this);
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    remaining_ = 0;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!Plan(Object().transform.Position(), target)) {
        ResetPath();
        return false;
    }
    return true;
}

Vector3 NavMeshAgent::Destination() const {
    const NavMeshSurface* surface = surface_.TryGet();
    return surface ? destination_ + surface->Origin() : destination_;
}

bool NavMeshAgent::Plan(Vector3 from, Vector3 target) {
    Navigation& nav = GetEngine().Get<Navigation>();
    // The surface of the agent's own cell first: until the cells are laid out, their surfaces lie on top of each
    // other, and a path planned over another cell's would be carried off with it.
    NavMeshSurface* own = Object().GetComponentInParent<NavMeshSurface>();
    auto path = own && own->World() ? nav.FindPath(*own, from, target) : std::nullopt;
    if (!path) path = nav.FindPath(from, target);
    if (!path) return false;
    NavMeshSurface& surface = *path->surface;
    const Vector3 origin = surface.Origin();
    const auto start = nav.Nearest(surface, from);
    if (!start) return false;
    float pos[3], end[3];
    ToDetour(start->position - origin, pos);
    ToDetour(path->end - origin, end);
    corridor_->reset(path->polygons.front(), pos);
    corridor_->setCorridor(end, path->polygons.data(), static_cast<int>(path->polygons.size()));
    surface_ = &surface;
    lastOrigin_ = origin;
    destination_ = path->end - origin;
    target_ = target - origin;
    remaining_ = Distance(Flat(start->position), Flat(path->end));
    hasPath_ = true;
    return true;
}

void NavMeshAgent::Update(float dt) {
    if (!hasPath_) return;
    Transform& body = Object().transform;
    const Vector3 world = body.Position();
    NavMeshSurface* surface = surface_.TryGet();
    if (!surface || !surface->World()) {
        // The path's surface is gone with its cell: look for the way on whatever lies under the body now, towards
        // the same place, which stood still in the world since the last frame.
        const Vector3 target = target_ + lastOrigin_;
        if (!Plan(world, target)) return ResetPath();
        surface = surface_.TryGet();
    }
    lastOrigin_ = surface->Origin();
    const NavMeshWorld* mesh = surface->World();
    // In the surface's own space from here on.
    Vector3 at = world - lastOrigin_;

    // Go on from where the body really is: follow it along the mesh, or look for the way again if it was carried
    // farther than the corridor can follow.
    float pos[3];
    ToDetour(at, pos);
    if (Distance(Flat(FromDetour(corridor_->getPos())), Flat(at)) > kReplanDistance) {
        if (!Plan(world, target_ + lastOrigin_)) return ResetPath();
        surface = surface_.TryGet();
        lastOrigin_ = surface->Origin();
        mesh = surface->World();
        at = world - lastOrigin_;
    } else {
        corridor_->movePosition(pos, mesh->query, &mesh->filter);
    }
    const Vector3 onMesh = FromDetour(corridor_->getPos());
    at = {onMesh.x, at.y, onMesh.z};

    float corners[3 * 3];
    unsigned char flags[3];
    dtPolyRef polys[3];
    const int count = corridor_->findCorners(corners, flags, polys, 3, mesh->query, &mesh->filter);
    remaining_ = 0;
    Vector3 last = at;
    for (int i = 0; i < count; ++i) {
        remaining_ += Distance(Flat(last), Flat(FromDetour(corners + 3 * i)));
        last = FromDetour(corners + 3 * i);
    }
    if (count == 0 || remaining_ <= std::max(stoppingDistance, kCornerReach)) {
        body.SetPosition(at + lastOrigin_);
        return ResetPath();
    }
    int next = 0;
    while (next + 1 < count && Distance(Flat(at), Flat(FromDetour(corners + 3 * next))) <= kCornerReach) ++next;
    const Vector3 toCorner = Flat(FromDetour(corners + 3 * next) - at);

    const float turn = YawBetween(Flat(body.Forward()), toCorner);
    const float maxTurn = angularSpeed * dt;
    const float applied = Clamp(turn, -maxTurn, maxTurn);
    body.Rotate(Vector3::Up(), applied, Space::World);

    const Vector3 facing = Normalize(Flat(body.Forward()));
    const float alignment = std::max(0.0f, Dot(facing, Normalize(toCorner)));
    const float step = std::min(speed * dt * alignment, toCorner.Length());
    const Vector3 wanted = at + facing * step;
    ToDetour(wanted, pos);
    corridor_->movePosition(pos, mesh->query, &mesh->filter);
    const Vector3 moved = FromDetour(corridor_->getPos());
    body.SetPosition(Vector3{moved.x, at.y, moved.z} + lastOrigin_);
}

}  // namespace engine
