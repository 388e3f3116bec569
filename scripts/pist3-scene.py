#!/usr/bin/env python3
"""Writes assets/scenes/pist3.json, the mountain track, from the road's points below.

    python3 scripts/pist3-scene.py

Everything that follows the road is laid out from it: the ground's flat verges, the guard
rails (wherever the ground falls away beside the road), the jump, the traps on the ridge,
the reset points every 70 m and just past the jump, the lap's start/finish line and
checkpoints, the pickups and gift points, the trees and boulders (set on the ground's
height, worked out by the same rules as the game's terrain mesh). The camera the menu's
picture is taken from stands high over the valley, looking up the hairpins. The driving
screen, HUD, cars and flow canvas are taken from Pist1, so the two tracks stay alike.
Prints the rails' stretches (metres along the road) to stderr.
"""
import json, math, os, random, re, subprocess, sys
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

def strip(t):
    out=[];i=0;ins=False
    while i<len(t):
        c=t[i]
        if ins:
            out.append(c)
            if c=='\\': out.append(t[i+1]); i+=2; continue
            if c=='"': ins=False
            i+=1; continue
        if c=='"': ins=True; out.append(c); i+=1; continue
        if t.startswith('//',i):
            j=t.find('\n',i); i=j if j>=0 else len(t); continue
        if t.startswith('/*',i):
            j=t.find('*/',i); i=j+2; continue
        out.append(c); i+=1
    return ''.join(out)

P1 = json.loads(strip(open(f'{ROOT}/assets/scenes/pist1.json').read()))
def p1(name=None, prefab=None):
    for o in P1['objects']:
        if name and o.get('name') == name: return json.loads(json.dumps(o))
        if prefab and o.get('prefab') == prefab and not name: return json.loads(json.dumps(o))
    raise KeyError(name or prefab)

R = lambda v, n=2: round(v, n)

# ---------------------------------------------------------------- road
WIDTH = 10.0
KERB = 0.8
ROAD = [
    # start straight, the fuel station and the start gate, heading north
    (0, 0.05, -100), (0, 0.05, -60), (0, 0.6, -20), (0, 2.2, 25),
    # sweeping right towards the mountain
    (12, 4.5, 70), (45, 7.5, 100), (95, 11.5, 114),
    # first leg of the climb, east
    (150, 16.5, 117), (200, 21, 120),
    # hairpin 1 (left)
    (224, 22.6, 128), (236, 23.6, 144), (226, 24.6, 161),
    # second leg, west
    (200, 26.5, 167), (150, 31, 169), (112, 34, 169),
    # hairpin 2 (right)
    (89, 35.6, 175), (80, 36.6, 192), (92, 37.6, 209),
    # third leg, east
    (125, 40.2, 215), (170, 44, 217), (203, 47, 221),
    # hairpin 3 (left) up onto the top
    (224, 48.6, 229), (232, 49.8, 248), (220, 51, 265),
    # along the top, past the drift area
    (190, 52.05, 272), (150, 52.05, 274), (108, 52.05, 276),
    # over the crest and down the west ridge, the valley on the left
    (68, 51.2, 281), (28, 49.4, 279), (-12, 47, 266), (-38, 44, 240), (-50, 40.5, 206),
    (-49, 36.5, 172), (-56, 32.5, 140), (-54, 28.5, 110),
    # the jump, then a steep drop
    (-53, 25, 82), (-56, 19, 45), (-52, 13.5, 8), (-50, 8.5, -30),
    # S bend and the bottom hairpin back to the start
    (-54, 4.5, -68), (-46, 1.8, -108), (-28, 0.4, -138), (-8, 0.05, -135),
]

def catmull(p0,p1,p2,p3,t):
    t2=t*t; t3=t2*t
    return tuple(0.5*((2*p1[i])+(-p0[i]+p2[i])*t+(2*p0[i]-5*p1[i]+4*p2[i]-p3[i])*t2+(-p0[i]+3*p1[i]-3*p2[i]+p3[i])*t3) for i in range(3))

def sample(points, spacing, closed=True):
    n=len(points); out=[]
    segs = n if closed else n-1
    for i in range(segs):
        p0=points[(i-1)%n]; pa=points[i]; pb=points[(i+1)%n]; p3=points[(i+2)%n]
        L=0; prev=pa
        for k in range(1,17):
            q=catmull(p0,pa,pb,p3,k/16); L+=math.dist(prev,q); prev=q
        steps=max(1,math.ceil(L/spacing))
        for k in range(steps): out.append(catmull(p0,pa,pb,p3,k/steps))
    return out

LINE = sample(ROAD, 2.0)
DIST = [0.0]
for i in range(1,len(LINE)): DIST.append(DIST[-1]+math.dist(LINE[i-1],LINE[i]))
TOTAL = DIST[-1]+math.dist(LINE[-1],LINE[0])
def at(d):
    """Position and unit heading at distance d along the road."""
    d %= TOTAL
    i = max(k for k in range(len(DIST)) if DIST[k] <= d)
    a=LINE[i]; b=LINE[(i+1)%len(LINE)]
    t=(d-DIST[i])/max(1e-6, math.dist(a,b))
    p=tuple(a[k]+(b[k]-a[k])*t for k in range(3))
    h=(b[0]-a[0], b[1]-a[1], b[2]-a[2]); l=math.sqrt(sum(c*c for c in h))
    return p, tuple(c/l for c in h)
def right_of(h):
    # right of travel, horizontal: cross(up, h)
    x, z = h[2], -h[0]
    l = math.hypot(x, z); return (x/l, 0, z/l)
def yaw_of(h): return math.degrees(math.atan2(h[0], h[2]))
def pitch_of(h): return -math.degrees(math.asin(h[1]))

# ---------------------------------------------------------------- terrain (same rules as the mesh)
SHOULDER = 11.3; BLEND = 10.0; SINK = 0.12
HILLS = [
    # the mountain the road climbs, its top just above the drift area
    [165, 300, 56, 150],
    # the west ridge the road comes down
    [-95, 200, 52, 48], [-92, 120, 44, 46], [-90, 40, 30, 46], [-105, 280, 58, 60],
    # hills round the valley, inside the ground's edges
    [-250, 350, 90, 90], [250, 430, 100, 80], [380, 200, 90, 70], [330, -250, 80, 70],
    [-250, -250, 80, 70], [-300, 100, 70, 70], [100, -300, 60, 70],
]
NOISE = 2.0; NOISE_SCALE = 35.0
PADS = [[118, 52.0, 312, 38], [150, 52.0, 312, 38], [182, 52.0, 312, 38]]
TER_SIZE = (1000, 1000); TER_CELL = 8.0; TER_CENTRE = (50, 100)

def u32(v): return v & 0xffffffff
def lattice(x, z, seed):
    h = u32(u32(x)*374761393 + u32(z)*668265263 + seed*2246822519)
    h = u32((h ^ (h >> 13)) * 1274126177)
    h ^= h >> 16
    return (h & 0xffff)/32767.5 - 1.0
def vnoise(x, z, scale, seed):
    fx, fz = x/scale, z/scale; x0, z0 = math.floor(fx), math.floor(fz)
    sm = lambda t: t*t*(3-2*t)
    tx, tz = sm(fx-x0), sm(fz-z0)
    a=lattice(x0,z0,seed); b=lattice(x0+1,z0,seed); c=lattice(x0,z0+1,seed); d=lattice(x0+1,z0+1,seed)
    ab=a+(b-a)*tx; cd=c+(d-c)*tx
    return ab+(cd-ab)*tz
def smoothstep(e0,e1,x):
    t=min(1,max(0,(x-e0)/(e1-e0))); return t*t*(3-2*t)
def base(x, z, noise=True):
    h = NOISE*(vnoise(x,z,NOISE_SCALE,1)+0.5*vnoise(x,z,NOISE_SCALE*0.37,2)) if noise else 0
    for hx,hz,hh,hr in HILLS: h += hh*math.exp(-((x-hx)**2+(z-hz)**2)/(hr*hr))
    return h
def nearest_road(x, z):
    best=1e18; y=0
    for i in range(len(LINE)):
        a=LINE[i]; b=LINE[(i+1)%len(LINE)]
        dx=b[0]-a[0]; dz=b[2]-a[2]; l2=dx*dx+dz*dz
        t=((x-a[0])*dx+(z-a[2])*dz)/l2 if l2>1e-12 else 0; t=min(1,max(0,t))
        ex=a[0]+dx*t-x; ez=a[2]+dz*t-z; d2=ex*ex+ez*ez
        if d2<best: best=d2; y=a[1]+(b[1]-a[1])*t
    return math.sqrt(best), y
def ground(x, z):
    """Terrain height in world space (terrain object at TER_CENTRE)."""
    lx, lz = x, z
    h = base(lx, lz)
    for px,py,pz,pr in PADS:
        w=1-smoothstep(pr, pr+BLEND, math.hypot(lx-px,lz-pz)); h += (py-SINK-h)*w
    d, ry = nearest_road(lx, lz)
    inner = WIDTH/2+SHOULDER
    if d < inner+BLEND:
        w=1-smoothstep(inner, inner+BLEND, d); h += (ry-SINK-h)*w
    return h

# ---------------------------------------------------------------- helpers for objects
def mat(name, color, texture=None, **kw):
    m = {"name": name, "color": color}
    if texture: m["texture"] = texture
    m.update(kw); return m
def meshobj(name, mesh, materials, pos=None, euler=None, collider=None, tag=None, shadows=None, extra=None):
    o = {"name": name}
    if pos is not None: o["position"] = [R(v) for v in pos]
    if euler is not None: o["euler"] = [R(v,1) for v in euler]
    if tag: o["tag"] = tag
    comps = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": materials}]
    if shadows is False: comps[1]["castShadows"] = False
    if collider == "mesh": comps.append({"type": "MeshCollider"})
    elif collider: comps.append(collider)
    if extra: comps += extra
    o["components"] = comps
    return o
PT = lambda p: [R(p[0]), R(p[1]), R(p[2])]
ROADPTS = [PT(p) for p in ROAD]
# the road's stretches as (from, to) in metres along it, for rails
def d_of(pt):
    return min(range(len(LINE)), key=lambda i: math.dist(LINE[i], pt))

objects = []
comments = {}

objects.append({"name": "TakiliParcalar", "components": [{"type": "SahipOlunanParcalariGoster"}]})
comments["Gunes"] = "A low afternoon sun from the west, warm, throwing long shadows down the slopes."
objects.append({"name": "Gunes", "euler": [32, 62, 0], "components": [
    {"type": "Light", "lightType": "directional", "color": [1, 0.9, 0.76, 1], "intensity": 1.2, "shadows": True}]})

comments["Dag"] = ("The mountain and the valley round it, one height grid that is both drawn and driven "
                   "on: flat just below the road (for more than a cell's diagonal, so no cell rises "
                   "through it) and the drift area, built up into drops and cut into slopes beside "
                   "them; steep faces are rock.")
TERRAIN = {"shape": "terrain", "size": list(TER_SIZE), "centre": list(TER_CENTRE), "cellSize": TER_CELL,
    "hills": HILLS, "noise": NOISE, "noiseScale": NOISE_SCALE,
    "road": ROADPTS, "roadWidth": WIDTH, "shoulder": SHOULDER, "blend": BLEND, "sink": SINK,
    "pads": PADS, "rockSlope": 38, "tile": 12}
objects.append(meshobj("Dag", TERRAIN,
    [mat("Cim", [0.62, 0.7, 0.45, 1], "grass", smoothness=0.05),
     mat("Kaya", [0.58, 0.53, 0.47, 1], "concrete", textureScale=[1, 1], smoothness=0.1)],
    pos=[0, 0, 0], collider="mesh", shadows=False))

FAR = [[-800, 700, 350, 250], [200, 1200, 400, 260], [1000, 800, 380, 250], [1100, -100, 300, 220],
       [800, -800, 280, 220], [-200, -900, 260, 230], [-1000, -300, 320, 240], [-1000, 300, 300, 220]]
comments["UzakDaglar"] = ("The ring of high peaks far round the valley, seen through the haze: a coarse grid "
                          "that stays under the near ground, and leaves out its cells there, and rises "
                          "beyond its edges.")
objects.append(meshobj("UzakDaglar", {
    "shape": "terrain", "size": [3400, 3400], "centre": list(TER_CENTRE), "cellSize": 40,
    "hills": FAR, "noise": 12, "noiseScale": 160, "blend": 120, "pads": [[TER_CENTRE[0], -1.5, TER_CENTRE[1], 505]], "dropBelow": -1,
    "rockSlope": 34, "tile": 40},
    [mat("Cim", [0.55, 0.62, 0.42, 1], "grass", smoothness=0.05),
     mat("Kaya", [0.6, 0.57, 0.54, 1], "concrete", smoothness=0.1)], pos=[0, 0, 0], shadows=False))

comments["Gokyuzu"] = "A deep mountain sky and a long, pale haze, so the far peaks show through it."
objects.append({"name": "Gokyuzu", "components": [{"type": "SceneLook",
    "skyTop": [0.16, 0.36, 0.78, 1], "skyHorizon": [0.78, 0.85, 0.92, 1], "groundColor": [0.45, 0.5, 0.45, 1],
    "ambientSky": [0.46, 0.52, 0.62, 1], "ambientGround": [0.26, 0.25, 0.2, 1],
    "fogStart": 150, "fogEnd": 1700, "shadowDistance": 70}]})

comments["Yol"] = ("The road: up the south face in three hairpins, across the top, down the west ridge. "
                   "The ground (Dag) is given the same points, and the guard rails follow them: "
                   "a change to the road is made in all three.")
road = meshobj("Yol", {"shape": "road", "points": ROADPTS, "width": WIDTH, "kerbWidth": KERB, "spacing": 2.0},
    [mat("Asfalt", [0.5, 0.5, 0.52, 1], "asphalt", textureScale=[2, 1], smoothness=0.25),
     mat("Banket", [0.72, 0.7, 0.66, 1], "concrete", smoothness=0.15)], pos=[0,0,0], collider="mesh", shadows=False)
road["tag"] = "Untagged"
objects.append(road)

# ---------------------------------------------------------------- rails where the ground falls away
N = len(LINE)
heads = []
for i in range(N):
    a=LINE[i]; b=LINE[(i+1)%N]
    h=(b[0]-a[0], b[1]-a[1], b[2]-a[2]); l=math.sqrt(sum(c*c for c in h)); heads.append(tuple(c/l for c in h))
flags = {+1: [], -1: []}
for i in range(N):
    p = LINE[i]; r = right_of(heads[i])
    for s in (+1, -1):
        q = (p[0]+r[0]*s*23, p[2]+r[2]*s*23)
        flags[s].append(ground(q[0], q[1]) < p[1] - 3.5)
def runs(f, pad=6, gap=12, minlen=12):
    idx=[i for i in range(N) if f[i]]
    segs=[]
    for i in idx:
        if segs and i - segs[-1][1] <= gap: segs[-1][1]=i
        else: segs.append([i,i])
    out=[]
    for a,b in segs:
        if b-a < minlen: continue
        out.append((max(0,a-pad), min(N-1,b+pad)))
    return out
rails = []
for s in (+1, -1):
    for a,b in runs(flags[s]):
        rails.append((s, a, b))
rails.sort(key=lambda r: r[1])
rail_objs = []
coll_objs = []
for k,(s,a,b) in enumerate(rails):
    pts = [PT(LINE[i]) for i in range(a, b+1, 3)]
    if (b - a) % 3: pts.append(PT(LINE[b]))
    side = "right" if s > 0 else "left"
    common = {"shape": "wall", "points": pts, "width": WIDTH, "offset": KERB + 0.5, "side": side,
              "closed": False, "spacing": 2.0}
    rail_objs.append(meshobj(f"Bariyer{k+1}", dict(common, height=0.85, thickness=0.3),
        [mat("Korkuluk", [0.78, 0.8, 0.83, 1], "concrete", smoothness=0.55)], shadows=None))
    coll_objs.append({"name": f"BariyerCarpismasi{k+1}", "tag": "Duvar", "components": [
        {"type": "MeshFilter", "mesh": dict(common, height=4.0, thickness=0.5)}, {"type": "MeshCollider"}]})
comments["Korkuluklar"] = ("Guard rails on every stretch where the ground falls away beside the road, "
    "and over each a collider 4 m high that no car climbs.")
objects.append({"name": "Korkuluklar", "children": rail_objs + coll_objs})
print("rails", [(s, round(DIST[a]), round(DIST[b])) for s,a,b in rails], file=sys.stderr)
print("total", round(TOTAL), file=sys.stderr)

def d_near(x, z):
    i = min(range(N), key=lambda i: (LINE[i][0]-x)**2+(LINE[i][2]-z)**2); return DIST[i]

# ---------------------------------------------------------------- jump
JUMP_D = d_near(-54, 104)
jp, jh = at(JUMP_D)
comments["Rampa1"] = "The jump on the west ridge: the road falls away steeply just past it."
objects.append(meshobj("Rampa1", {"shape": "ramp", "width": 7, "length": 8, "height": 0.9},
    [mat("Rampa", [0.95, 0.75, 0.15, 1], "checker", smoothness=0.3)],
    pos=(jp[0], jp[1]+0.01, jp[2]), euler=(pitch_of(jh), yaw_of(jh), 0), collider="mesh"))

# ---------------------------------------------------------------- start gate, fuel station
gate = p1("BaslangicKapisi"); gate["position"] = [0, 0.05, -78]
for c in gate["children"]:
    if c["name"] == "BaslangicCizgisi":
        c["components"][0]["mesh"]["size"] = [WIDTH, 1.2]
objects.append(gate)
objects.append({"prefab": "YakitIstasyonu", "name": "YakitIstasyonu", "position": [2.5, 0.05, -62]})

# ---------------------------------------------------------------- drift area
comments["DriftAlani"] = "The wide open drift area on the top, beside the road, with a slalom of cones."
cones = []
for k in range(7):
    cones.append({"name": f"Duba{k+1}", "position": [R(120 + k*10), 52.3, R(314 + (4 if k%2 else -4))],
        "components": [
            {"type": "MeshFilter", "mesh": {"shape": "cylinder", "radius": 0.25, "height": 0.7, "segments": 10}},
            {"type": "MeshRenderer", "materials": [mat("Duba", [1, 0.45, 0.08, 1], smoothness=0.4)]},
            {"type": "Rigidbody", "mass": 4}, {"type": "BoxCollider", "size": [0.5, 0.7, 0.5]}]})
objects.append({"name": "DriftAlani", "children": [
    meshobj("Zemin", {"shape": "box", "size": [100, 1, 61]},
            [mat("DriftZemini", [0.42, 0.42, 0.44, 1], "concrete", textureScale=[8, 5], smoothness=0.3)],
            pos=[150, 51.45, 313.5], collider={"type": "BoxCollider", "size": [100, 1, 61]}, shadows=False)] + cones})

# ---------------------------------------------------------------- traps
def prefab_at(prefab, name, pos, euler=None, extra=None):
    o = {"prefab": prefab, "name": name, "position": [R(v) for v in pos]}
    if euler is not None: o["euler"] = [R(v,1) for v in euler]
    if extra: o.update(extra)
    return o
traps = []
trap_places = [("KayaTuzagi1", d_near(-50, 150), "dag/DusenKaya", 3),
              ("SandikTuzagi1", d_near(-53, 20), "dag/Sandik", 4),
              ("KayaTuzagi2", d_near(-51, -40), "dag/DusenKaya", 3)]
trap_info = []
for name, d, prefab, count in trap_places:
    p, h = at(d); r = right_of(h)
    ledge = (p[0] + r[0]*10.5, p[1] - 0.3 + 1.4, p[2] + r[2]*10.5)
    kids = [meshobj("Raf", {"shape": "bevelledBox", "size": [4, 2.8, 11], "bevel": 0.4},
                    [mat("Kaya", [0.5, 0.46, 0.42, 1], "concrete", smoothness=0.1)],
                    pos=ledge, euler=(0, yaw_of(h), 0), collider={"type": "BoxCollider", "size": [4, 2.8, 11]})]
    refs = []
    f = (h[0], 0, h[2]); fl = math.hypot(f[0], f[2]); f = (f[0]/fl, 0, f[2]/fl)
    for k in range(count):
        along = (k - (count-1)/2) * 3.0
        size = 0.6 if "Kaya" in prefab else 0.55
        pos = (ledge[0] - r[0]*1.2 + f[0]*along, ledge[1] + 1.4 + size + 0.02, ledge[2] - r[2]*1.2 + f[2]*along)
        kname = ("Kaya" if "Kaya" in prefab else "Sandik") + str(k+1)
        kids.append(prefab_at(prefab, kname, pos, euler=(0, yaw_of(h), 0)))
        refs.append({"ref": f"Tuzaklar/{name}/{kname}"})
    # the car sets the trap off this far before it reaches the rocks
    tp, th = at(d - 24)
    kids.append({"name": "Tetik", "position": [R(tp[0]), R(tp[1]+1.5), R(tp[2])], "euler": [0, R(yaw_of(th),1), 0],
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [WIDTH + 2, 3, 2]},
                       {"type": "ObjeDüşür", "DüşecekObje": refs,
                        "YatayGuc": R(15000 * (1 if r[0] < 0 else -1) * (1 if "Kaya" in prefab else 0.75))}]})
    traps.append({"name": name, "children": kids})
    trap_info.append((name, d, r))
comments["Tuzaklar"] = ("Rocks and crates on ledges up the slope beside the ridge road: the car passing "
    "a trigger well before them pushes them off, so they come down across the road as it arrives.")
objects.append({"name": "Tuzaklar", "children": traps})
print("traps", [(n, round(d), r) for n,d,r in trap_info], file=sys.stderr)

# ---------------------------------------------------------------- reset points
resets = []
d = 12.0
while d < TOTAL - 20:
    # not on the ramp or in the jump's flight
    if not (JUMP_D - 6 < d < JUMP_D + 30): resets.append(d)
    d += 70
resets.append(JUMP_D + 34)
resets.sort()
comments["YenilemeNoktalari"] = "Where a reset puts the car: along the road every 70 m or less, and just past the jump."
objects.append({"name": "YenilemeNoktalari", "components": [{"type": "ArabaYenile"}, {"type": "DevrilmeKontrol"}],
    "children": [{"name": f"Nokta{k+1}", "position": [R(at(x)[0][0],1), R(at(x)[0][1]+0.02), R(at(x)[0][2],1)]}
                 for k, x in enumerate(resets)]})

# ---------------------------------------------------------------- points and gifts
for k, (x, z) in enumerate([(150, 117), (150, 169), (130, 274), (-52, 60)]):
    p, h = at(d_near(x, z))
    objects.append({"prefab": "Puan200Toplama", "name": f"Puan200Toplama{k+1}",
        "position": [R(p[0]), R(p[1]), R(p[2])], "euler": [0, R(yaw_of(h),1), 0],
        "components": [{"type": "BoxCollider", "size": [WIDTH - 1, 2.4, 1.2]}]})
gifts = []
for k, x in enumerate([160, 380, 590, 800, 1000, 1230, 1440]):
    p, h = at(x)
    gifts.append({"name": f"Nokta{k+1}", "position": [R(p[0],1), R(p[1]), R(p[2],1)]})
objects.append({"name": "HediyeNoktalari", "position": [0, 0, 0],
    "components": [{"type": "HediyeOlustur", "HediyePuanNesnesi": {"ref": "Hediye"}}], "children": gifts})
objects.append(p1("Hediye"))

# ---------------------------------------------------------------- scenery
rng = random.Random(7)
def road_dist(x, z):
    return min(math.hypot(LINE[i][0]-x, LINE[i][2]-z) for i in range(0, N, 2))
def slope_ok(x, z, limit):
    hx = ground(x+2, z) - ground(x-2, z); hz = ground(x, z+2) - ground(x, z-2)
    return math.hypot(hx, hz) / 4 < limit
def in_pad(x, z): return 95 < x < 205 and 275 < z < 350
trees = []
tries = 0
while len(trees) < 90 and tries < 5000:
    tries += 1
    x = rng.uniform(-180, 300); z = rng.uniform(-200, 420)
    rd = road_dist(x, z)
    if rd < 15 or rd > 110 or in_pad(x, z) or not slope_ok(x, z, 0.7): continue
    if any(math.hypot(x-a, z-b) < 7 for a, b, _ in trees): continue
    trees.append((x, z, ground(x, z)))
comments["Agaclar"] = "Pines on the slopes, each set a little into the ground."
objects.append({"name": "Agaclar", "children": [
    {"prefab": "dag/Cam", "position": [R(x,1), R(y - 0.3), R(z,1)],
     "scale": [R(s), R(s), R(s)], "euler": [0, rng.randrange(0, 360), 0]}
    for x, z, y in trees for s in [rng.uniform(0.8, 1.5)]]})
rocks = []
tries = 0
while len(rocks) < 40 and tries < 5000:
    tries += 1
    x = rng.uniform(-150, 280); z = rng.uniform(-150, 380)
    rd = road_dist(x, z)
    if rd < 13 or rd > 70 or in_pad(x, z): continue
    rocks.append((x, z, ground(x, z)))
comments["Kayalar"] = "Boulders beside the road and up the slopes."
objects.append({"name": "Kayalar", "children": [
    {"prefab": "dag/Kaya", "position": [R(x,1), R(y + s[1]*0.25), R(z,1)],
     "scale": [R(v) for v in s], "euler": [rng.randrange(-12, 12), rng.randrange(0, 360), rng.randrange(-12, 12)]}
    for x, z, y in rocks for s in [[rng.uniform(1.5, 4.5), rng.uniform(1.0, 3.0), rng.uniform(1.5, 4.0)]]]})

# ---------------------------------------------------------------- the player's cars, camera, screens
START = [2.5, 0.5, -88]
for prefab in ("Araba1", "Araba2", "Araba3", "Araba4"):
    car = p1(prefab=prefab); car["position"] = START
    objects.append(car)
objects.append({"prefab": "KovalamaKamerasi", "name": "AnaKamera", "position": [2.5, 3.0, -95]})
objects.append({"prefab": "HUD"})
for name in ("EkonomiHUD",):
    objects.append(p1(name))
objects.append(p1(prefab="SurusKontrolleri"))

# ---------------------------------------------------------------- laps
# The start/finish line on the start gate's line, then checkpoints up the climb, on the top,
# on the ridge and past the jump, each across the road at its height, facing the way the lap
# is driven. A gate is a little wider than the road and its kerbs, and the nearest other
# stretch of road (the next leg up the face) is far outside it.
GATE_WIDTH = WIDTH + 6
GATES = [("BitisCizgisi", d_near(0, -78)), ("KontrolNoktasi1", d_near(150, 169)),
         ("KontrolNoktasi2", d_near(150, 274)), ("KontrolNoktasi3", d_near(-50, 190)),
         ("KontrolNoktasi4", d_near(-52, -10))]
laps = p1("Turlar")
laps["children"] = []
for name, d in GATES:
    p, h = at(d)
    laps["children"].append({"name": name, "position": PT(p), "euler": [0, R(yaw_of(h), 1), 0],
        "components": [{"type": "KontrolNoktasi", "genislik": GATE_WIDTH}]})
objects.append(laps)
print("gates", [(n, round(d)) for n, d in GATES], file=sys.stderr)
objects.append({"prefab": "Harita"})
objects.append({"name": "HaritaMerkezi", "components": [{"type": "HaritaNesneTakipEt", "yPozisyonu": 200}]})
for name in ("AkisKanvasi", "SahneAkisi", "GelistirmeAraclari", "Izler"):
    objects.append(p1(name))
# ---------------------------------------------------------------- the menu's picture
# Seen from high over the valley to the south-east: the three hairpins stacked up the face,
# the top and the drift area above them, the far peaks behind. Its depth is below the chase
# camera's, so it only draws when asked for by name (the menu card's picture).
EYE = (262, 92, 10); LOOK = (150, 50, 200)
look = tuple(LOOK[k] - EYE[k] for k in range(3)); ll = math.sqrt(sum(c*c for c in look))
look = tuple(c/ll for c in look)
comments["OnizlemeKamerasi"] = "The camera the menu card's picture of this track is taken from."
objects.append({"name": "OnizlemeKamerasi", "position": list(EYE),
    "euler": [R(pitch_of(look), 1), R(yaw_of(look), 1), 0],
    "components": [{"type": "Camera", "fieldOfView": 46, "nearClipPlane": 1, "farClipPlane": 2500,
                    "depth": -10}]})
objects.append({"name": "DusmeSiniri", "position": START, "components": [{"type": "DusmeSiniri", "AltSinir": -20}]})

scene = {"name": "Pist3",
         "description": "The mountain track: up a mountainside in three hairpins, a drift area on the top, "
                        "and down a ridge with a jump, falling rocks and drops behind guard rails.",
         "objects": objects}
text = json.dumps(scene, ensure_ascii=False, indent=2)
for name, c in comments.items():
    pat = re.compile(r'^(\s*)\{\n(\s*)"name": "' + re.escape(name) + '"', re.M)
    m = pat.search(text)
    if not m: print("no comment anchor", name, file=sys.stderr); continue
    ind = m.group(1)
    import textwrap
    lines = textwrap.wrap(c, 100 - len(ind) - 3)
    text = text[:m.start()] + "".join(f"{ind}// {l}\n" for l in lines) + text[m.start():]
open(f'{ROOT}/assets/scenes/pist3.json', 'w').write(text + "\n")
subprocess.run(["python3", f"{ROOT}/scripts/format-scenes.py", f"{ROOT}/assets/scenes/pist3.json"], check=True)
