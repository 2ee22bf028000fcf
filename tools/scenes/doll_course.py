# The course both red light kinds race on: the field from the start line to the doll, her guards
# and bullets, the player and the crowd, the crates, and the two camera poses. A kind lays out its
# own obstacles and display and names its own controller.
from house import *

# Crates tagged "Obstacle": they block the way, and in red light the doll's sight too.
def crate(name, x, z, mat, w=2.2, h=2.6, d=1.4):
    n=box(name,(x,h/2,z),(w,h,d),mat,shadow=True,solid=True)
    n["tag"]="Obstacle"
    return n

def field(tune, accent, obstacles, extras=()):
    """The field's props, the crowd's and the guards' references. The player and the crowd start
    behind the line at z = 0, the finish is at z = tune["finish"] and the doll stands beyond it with
    her back to the field; `obstacles` come after the ground and its lines, `extras` after the
    walls' decorations."""
    # Everything past the start is laid out from the finish line: the goal just over it, the
    # doll and her guards a few strides beyond, the trees and the back wall behind her.
    f=tune["finish"]
    end=f+33  # the far edge of the ground and the walls
    mid=(end-15)/2; mid=int(mid) if mid==int(mid) else mid
    props=[box("Ground",(0,-0.5,mid),(24,1,end+15),"Sand",solid=True)]
    props+=[box("Stripe%d"%(k+1),(0,0.01,z),(24,0.02,3),"SandDark") for k,z in enumerate(range(10,f-6,20))]
    props+=[box("StartLine",(0,0.03,2),(24,0.06,0.5),"White"),
           box("FinishLine",(0,0.03,f),(24,0.06,1.2),"FinishLine"),
           box("WallL",(-12.5,1.5,mid),(1,3,end+15),"Wall",solid=True),box("WallR",(12.5,1.5,mid),(1,3,end+15),"Wall",solid=True),
           box("WallBack",(0,1.5,-14.5),(26,3,1),"Wall",solid=True),
           box("BackWall",(0,4,f+28),(26,8,1),accent,solid=True),
           box("TreeTrunk",(-9,1,f+8),(0.6,2,0.6),"Orange",mesh="Cylinder"),box("TreeTop",(-9,3,f+8),(3,3,3),"Grass",mesh="Sphere",shadow=True),
           box("TreeTrunk2",(9,1,f+12),(0.6,2,0.6),"Orange",mesh="Cylinder"),box("TreeTop2",(9,3,f+12),(3,3,3),"Grass",mesh="Sphere",shadow=True),
           box("FlagPoleL",(-11,2,-6),(0.3,4,0.3),"White",mesh="Cylinder"),box("FlagL",(-10.2,3.4,-6),(1.6,1,0.1),"Pink"),
           box("FlagPoleR",(11,2,-6),(0.3,4,0.3),"White",mesh="Cylinder"),box("FlagR",(10.2,3.4,-6),(1.6,1,0.1),"Teal")]
    props+=list(extras)
    props[0]["tag"]="Ground"
    props+=list(obstacles)
    props.append({"name":"Goal","tag":"Goal","position":[0,1.5,f+1.5],"scale":[24,3,3],"components":[{"type":"BoxCollider","isTrigger":True}]})
    props.append({"name":"Doll","id":"doll","position":[0,0,f+12],"components":[{"type":"DollModel","height":8.5},
        {"type":"Doll","eShoot":"#dollFlash","bullet":"#dollBullet","animDuration":tune["turn"],"sfxTurning":"turn","sfxShot":"shot"}]})
    guards=[]
    for k,x in enumerate((-5,5)):
        props.append({"prefab":"Characters/Guard","name":"Guard%d"%k,"id":"guard%d"%k,"position":[x,0,f+9],"euler":[0,180,0]})
        guards.append("#guard%d"%k)
    # A ring at the player's feet tells them apart from the crowd in the same tracksuit.
    props.append({"prefab":"Characters/Player","name":"Player","id":"player","position":[0,0,0],
                  "overrides":[{"component":"HyperCharacter","fields":{"groundMark":"#playerRing"}}],
                  "children":[box("Ring",(0,0.02,0),(1.2,0.01,1.2),"Yellow",mesh="Cylinder",id_="playerRing")]})
    # Template spots bunch up at the centre; the level scatters them across the field on set-up.
    crowd=[]
    for k in range(tune["crowd"]):
        x=((k%6)-2.5)*0.5; z=-0.6-(k//6)*0.5
        props.append({"prefab":"Characters/Contestant","name":"Contestant%d"%k,"id":"ai%d"%k,"position":[x,0,z]})
        crowd.append("#ai%d"%k)
    props.append({"name":"Confetti","id":"confetti","position":[0,3,f+4],"active":False,
                  "components":[{"type":"ParticleSystem","preset":"confetti","loop":False}]})
    return props, crowd, guards

def shots():
    """The doll's bullet and muzzle flash, inactive templates she copies for each shot."""
    return [{"name":"Bullet","id":"dollBullet","active":False,"components":[
            {"type":"Rigidbody","mass":1,"useGravity":False},{"type":"SphereCollider","radius":0.15,"isTrigger":True},
            {"type":"Bullet","rigid":"#dollBullet","col":"#dollBullet","velocity":45,"selfDestroyTime":3}],
         "children":[box("Tracer",(0,0,0),(0.22,0.22,0.7),"Yellow",mesh="Sphere")]},
        {"name":"MuzzleFlash","id":"dollFlash","active":False,"components":[
            {"type":"ParticleSystem","preset":"muzzle"},{"type":"ParticleRecycler","e":"#dollFlash","duration":0.3}]}]

def cameras():
    """The pose over the crowd at set-up, and the one behind the player the race starts from."""
    return [{"name":"CamInit","id":"camInit","position":[0,10,-17],"euler":[24,0,0]},
            {"name":"CamStart","id":"camStart","position":[0,6.5,-10],"euler":[14,0,0]}]
