// Recast builds the mesh, Detour answers queries and DetourCrowd steers the
// agents. Nothing outside this file includes their headers.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "engine/navigation/nav_backend.h"

namespace engine::nav {

// Appends 8 corners and 12 triangles; h holds half extents. The bits of i choose the signs: i = 5
// (binary 101) is +x, -y, +z. Indices start at `base`, so boxes can be added one after another to
// the same geometry.
void Geometry::AddBox(Vec3 center, Quat rotation, Vec3 h) {
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i)
    vertices.push_back(center + rotation * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  // Each face as two triangles; flipped where needed so that the winding faces out.
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (auto& f : kFaces) {
    int quad[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
    Vec3 a = vertices[size_t(quad[0])], b = vertices[size_t(quad[1])], c = vertices[size_t(quad[2])];
    Vec3 n = glm::cross(b - a, c - a);
    // a and c are opposite corners of the quad, so their midpoint is the center of the face.
    Vec3 faceCenter = (a + c) * 0.5f;
    // The table winds outwards for positive extents; an odd number of negative ones mirrors the
    // box and makes the product negative. Recast takes a triangle's slope from its winding, so a
    // floor wound the wrong way would not count as walkable.
    if (glm::dot(n, faceCenter - center) < 0) std::swap(quad[1], quad[3]);
    for (int t : {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]}) triangles.push_back(t);
  }
}

namespace {

// The query filters are Detour's defaults, which pass a polygon only if it has at least one flag
// bit set.
constexpr unsigned short kWalkable = 1;

// Frees a Recast object when it leaves scope, so each early return in BuildPathQuery cleans up. It
// can't be copied, which keeps the release to one; a failed allocation is held as null and tested
// through bool.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  Owned(T* q) : p(q) {}
  ~Owned() {
    if (p) Free(p);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }
};

// Owns the mesh and the query that searches it. Init must have succeeded before any other method
// is called.
class DetourPathQuery final : public PathQuery {
 public:
  // The query refers to the mesh, so it goes first. Both calls accept null, which covers an Init
  // that stopped halfway.
  ~DetourPathQuery() override {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
  }

  bool Init(unsigned char* data, int size, std::string* error) {
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    // With DT_TILE_FREE_DATA the mesh owns `data` once its init succeeds. So this branch frees the
    // buffer itself, while the failure below leaves it to the mesh's destruction.
    if (!mesh_ || !query_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);
      if (error) *error = "Detour could not take the navigation data";
      return false;
    }
    // 2048 is the largest number of search nodes one query may use.
    if (dtStatusFailed(query_->init(mesh_, 2048))) {
      if (error) *error = "Detour could not make a query for the navigation data";
      return false;
    }
    return true;
  }

  // Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a straight
  // line through that chain to get the corners. For an end that can't be reached, Detour still
  // succeeds with a path to the nearest polygon it found, so a true result doesn't prove that the
  // last corner lies at `to`.
  bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const override {
    corners.clear();
    // Half extents of the search box: an end may lie up to 2 units sideways and 4 units up or down
    // from the mesh.
    const float extents[3] = {2, 4, 2};
    dtPolyRef start = 0, end = 0;
    float s[3], e[3];
    query_->findNearestPoly(&from.x, extents, &filter_, &start, s);
    query_->findNearestPoly(&to.x, extents, &filter_, &end, e);
    // A reference stays 0 when no polygon was in reach.
    if (!start || !end) return false;
    dtPolyRef path[256];
    int count = 0;
    if (dtStatusFailed(query_->findPath(start, end, s, e, &filter_, path, &count, 256)) || count == 0) return false;
    float points[256 * 3];
    int n = 0;
    query_->findStraightPath(s, e, path, count, points, nullptr, nullptr, &n, 256);
    // Three floats per corner, the first being the snapped start.
    for (int i = 0; i < n; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    return n > 0;
  }

  bool NearestPoint(Vec3 point, float maxDistance, Vec3& out) const override {
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float p[3];
    query_->findNearestPoly(&point.x, extents, &filter_, &ref, p);
    if (!ref) return false;
    out = {p[0], p[1], p[2]};
    // The search box is a cube, so its corners reach past maxDistance. With a limit of 1, a point
    // off by (0.9, 0, 0.9) is about 1.27 away and is refused, though `out` has been written by
    // then.
    return glm::length(out - point) <= maxDistance;
  }

  void ForEachEdge(const std::function<void(Vec3, Vec3)>& edge) const override {
    // Detour's public getTile is the const one, hence the const pointer.
    const dtNavMesh* m = mesh_;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
      const dtMeshTile* tile = m->getTile(t);
      // Tile slots that hold no data have no header.
      if (!tile || !tile->header) continue;
      for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& p = tile->polys[i];
        for (int j = 0; j < p.vertCount; ++j) {
          const float* a = &tile->verts[p.verts[j] * 3];
          // The remainder closes the outline: in a polygon of 4, vertex 3 joins vertex 0. An edge
          // shared by two polygons is reported by both.
          const float* b = &tile->verts[p.verts[(j + 1) % p.vertCount] * 3];
          // Heights are raised by 0.02, so these are not the exact mesh vertices.
          edge({a[0], a[1] + 0.02f, a[2]}, {b[0], b[1] + 0.02f, b[2]});
        }
      }
    }
  }

  size_t PolygonCount() const override {
    size_t n = 0;
    for (int t = 0; t < mesh_->getMaxTiles(); ++t)
      if (const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(t); tile && tile->header)
        n += size_t(tile->header->polyCount);
    return n;
  }

  // Lent to CreateCrowd; ownership stays here.
  dtNavMesh* Mesh() const { return mesh_; }

 private:
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
};

// Steers agents on a mesh it doesn't own. The index returned by Add is the handle the other
// methods take.
class DetourCrowd final : public Crowd {
 public:
  explicit DetourCrowd(dtCrowd* crowd) : crowd_(crowd) {
    // The good-quality adaptive sampling of Recast's own demo: agents pass each other smoothly.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    // Slot 0 is the one Convert assigns to each agent, so these values reach them all.
    p.velBias = 0.5f;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 3;
    p.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(0, &p);
  }
  ~DetourCrowd() override { dtFreeCrowd(crowd_); }

  int Add(Vec3 position, const AgentParams& params) override {
    dtCrowdAgentParams p = Convert(params);
    // Detour answers -1 when the crowd is full.
    return crowd_->addAgent(&position.x, &p);
  }
  void Remove(int agent) override { crowd_->removeAgent(agent); }
  void SetParams(int agent, const AgentParams& params) override {
    dtCrowdAgentParams p = Convert(params);
    crowd_->updateAgentParameters(agent, &p);
  }
  bool SetTarget(int agent, Vec3 target) override {
    const float* ext = crowd_->getQueryExtents();
    // Searches twice as far as the crowd's own extents, so a target somewhat off the mesh is moved
    // onto it. If nothing is found, the agent keeps its earlier target.
    float far[3] = {ext[0] * 2, ext[1] * 2, ext[2] * 2};
    dtPolyRef ref = 0;
    float p[3];
    crowd_->getNavMeshQuery()->findNearestPoly(&target.x, far, crowd_->getFilter(0), &ref, p);
    if (!ref) return false;
    return crowd_->requestMoveTarget(agent, ref, p);
  }
  void ClearTarget(int agent) override {
    crowd_->resetMoveTarget(agent);
    // Dropping the target alone gives the agent nothing to steer by; a requested velocity of zero
    // makes it brake. State then reports neither a path nor a pending one.
    const float zero[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(agent, zero);
  }
  void Update(float dt) override { crowd_->update(dt, nullptr); }

  AgentState State(int agent) const override {
    const dtCrowdAgent* a = crowd_->getAgent(agent);
    AgentState s;
    // An unused or removed slot gives a default AgentState.
    if (!a || !a->active) return s;
    s.position = {a->npos[0], a->npos[1], a->npos[2]};
    s.velocity = {a->vel[0], a->vel[1], a->vel[2]};
    uint8_t t = a->targetState;
    s.pathPending = t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                    t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // hasPath is already true while the request is being worked on, but remainingDistance is
    // filled in only once the target is valid.
    s.hasPath = t == DT_CROWDAGENT_TARGET_VALID || s.pathPending;
    if (t == DT_CROWDAGENT_TARGET_VALID) {
      // Along the corners Detour keeps ahead; beyond them, straight on to the target.
      Vec3 at = s.position;
      float d = 0;
      bool reachesEnd = false;
      // From (0, 0, 0) by corners (3, 0, 0) and (3, 0, 4) the sum is 3 + 4 = 7. If the last corner
      // isn't flagged as the end and the target is (3, 0, 10), 6 more are added. Bends beyond the
      // known corners are not counted, so a long path can read too short.
      for (int i = 0; i < a->ncorners; ++i) {
        Vec3 c{a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]};
        d += glm::length(c - at);
        at = c;
        if (a->cornerFlags[i] & DT_STRAIGHTPATH_END) reachesEnd = true;
      }
      Vec3 target{a->targetPos[0], a->targetPos[1], a->targetPos[2]};
      if (!reachesEnd) d += glm::length(target - at);
      s.remainingDistance = d;
    }
    return s;
  }

 private:
  static dtCrowdAgentParams Convert(const AgentParams& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.maxAcceleration;
    p.maxSpeed = a.maxSpeed;
    // Both ranges grow with the agent: a radius of 0.5 gives 6 and 15.
    p.collisionQueryRange = a.radius * 12;
    p.pathOptimizationRange = a.radius * 30;
    p.separationWeight = a.separationWeight;
    // separationWeight has an effect only because DT_CROWD_SEPARATION is set here.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    // The same filter SetTarget uses to look up the target polygon.
    p.queryFilterType = 0;
    return p;
  }
  dtCrowd* crowd_;
};

}  // namespace

// Runs the Recast steps in their fixed order, each fed by the one before, and packs the result for
// Detour. A step that fails returns null with its reason in `error`, if the caller gave one.
std::unique_ptr<PathQuery> BuildPathQuery(const Geometry& g, const BuildSettings& s, std::string* error) {
  auto fail = [&](std::string message) -> std::unique_ptr<PathQuery> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  // Comes before anything else because vertices[0] is read below.
  if (g.triangles.empty()) return fail("no static colliders to build from");
  // Written as a negated comparison so that NaN is refused as well.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return fail("cellSize and cellHeight must be above 0");
  rcContext ctx(false);
  const float* verts = &g.vertices[0].x;
  const int nverts = static_cast<int>(g.vertices.size());
  const int ntris = static_cast<int>(g.TriangleCount());

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // World sizes become whole cells, rounded to the cautious side. With cells of 0.25, a height of
  // 1.8 is 7.2 and becomes 8, while a step of 0.4 is 1.6 and becomes 1. The radius is rounded up
  // like the height, so agents don't get closer to walls than they should.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // 12 world units turned into cells: 48 at a cell size of 0.25.
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells: at a cell size of 0.25, 64 cells cover 4 square units. Isolated
  // regions below that are dropped, and those under 400 cells are merged into neighbors where
  // possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Multiplied in 64 bits because 100000 x 100000 would overflow an int. The limit equals 2000 x
  // 2000 cells and is tested before the height field is allocated.
  if (int64_t(cfg.width) * cfg.height > 4'000'000)
    return fail(fmt::format("the level spans {} x {} cells; raise cellSize", cfg.width, cfg.height));

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("out of memory for the height field");
  // Triangles start as unwalkable and only those within the slope limit get marked. Steep ones are
  // rasterized too, so they still block the way.
  std::vector<unsigned char> areas(size_t(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, g.triangles.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, g.triangles.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
    return fail("could not rasterize the colliders");
  // The first filter lets agents step onto low obstacles; the next two then take away ledges and
  // spots without headroom, so their verdict has to come last.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("could not compact the height field");
  // Pulls the walkable area in from walls and ledges, so an agent's center can follow the mesh
  // border. With a radius of 2 cells, a passage 4 cells wide disappears. It must precede the
  // regions, which are built from what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("could not erode by the agent radius");
  // rcBuildRegions grows its regions from this field, so it can't be skipped.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("could not build regions");

  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("could not trace contours");
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("could not build polygons");
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("could not build the detail mesh");
  // Tested here so that the message names the cause; packing an empty mesh would fail below
  // without saying why.
  if (pmesh->npolys == 0) return fail("nothing walkable: no floor wide enough for the agent");
  // Recast leaves the flags at 0, and the query filters would pass over such polygons.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.stepHeight;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree speeds up the box searches behind findNearestPoly.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  // Packs copies into a buffer of its own, so the Recast objects may be freed on return.
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour could not pack the navigation data");
  auto query = std::make_unique<DetourPathQuery>();
  // Init takes over `data` and writes its own message, so fail() isn't used here.
  if (!query->Init(data, size, error)) return nullptr;
  return query;
}

// Works only with a PathQuery made by BuildPathQuery; any other kind gives null. The crowd keeps a
// pointer to that query's mesh, so `data` must outlive the crowd.
std::unique_ptr<Crowd> CreateCrowd(const PathQuery& data, int maxAgents, float maxAgentRadius) {
  auto* detour = dynamic_cast<const DetourPathQuery*>(&data);
  if (!detour) return nullptr;
  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(maxAgents, maxAgentRadius, detour->Mesh())) {
    // Also reached when the allocation failed; dtFreeCrowd accepts null.
    dtFreeCrowd(crowd);
    return nullptr;
  }
  return std::make_unique<DetourCrowd>(crowd);
}

}  // namespace engine::nav
