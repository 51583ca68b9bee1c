/*
 * Sets and moves the planes of the box through the axes chosen for the world type, so the same
 * code serves all three types. Top and bottom are left untouched on types without layers.
 */
#include "world/boundary.hpp"

namespace world {

Boundary::Boundary(WorldType type, engine::Vector3 origin, float eastDistance, float westDistance, float northDistance,
                   float southDistance, float topDistance, float bottomDistance) {
    // Must come first: the row and layer coordinates below are read through the axes it picks. On
    // X-Z, an origin z of 20 with a north distance of 3 and a south distance of 5 gives north 23
    // and south 15.
    ChangeWorldType(type);
    west = origin.x - westDistance;
    east = origin.x + eastDistance;
    north = origin[axes_.rowAxis] + northDistance;
    south = origin[axes_.rowAxis] - southDistance;
    if (axes_.hasLayers) {
        top = origin[axes_.layerAxis] + topDistance;
        bottom = origin[axes_.layerAxis] - bottomDistance;
    }
}

void Boundary::AdjustBoundaryByAmount(engine::Vector3 amount) {
    west += amount.x;
    east += amount.x;
    north += amount[axes_.rowAxis];
    south += amount[axes_.rowAxis];
    if (axes_.hasLayers) {
        top += amount[axes_.layerAxis];
        bottom += amount[axes_.layerAxis];
    }
}

void Boundary::SetWestSouthAndBottomBoundaries(engine::Vector3 p) {
    west = p.x;
    south = p[axes_.rowAxis];
    if (axes_.hasLayers) bottom = p[axes_.layerAxis];
}

void Boundary::SetEastNorthAndTopBoundaries(engine::Vector3 p, CellDimensions d) {
    east = p.x + d.width;
    north = p[axes_.rowAxis] + d.length;
    if (axes_.hasLayers) top = p[axes_.layerAxis] + d.height;
}

}  // namespace world
