# Red light, green light: the level templates of the course kind, one per tuning below.
from house import *
import kit

# Red light, green light: the crowd and the player start behind the line at z = 0, the finish is
# at z = tune["finish"] and the doll stands beyond it with her back to the field. Crates tagged
# "Obstacle" block her sight; extra rows come with the seasons. The middle lane stays clear, so a
# finger held still never runs the player into a crate.
def crate(name, x, z, mat, w=2.2, h=2.6, d=1.4):
    n=box(name,(x,h/2,z),(w,h,d),mat,shadow=True,solid=True)
    n["tag"]="Obstacle"
    return n
def red_light_hud(n):
    # The signs and the bar come from the light cycle's template: they are named by path.
    lights="Level_%d/HUD/Lights/"%n
    return node("HUD",canvas(1)+[{"type":"UIRedLight","progress":lights+"LightBar","greenLight":lights+"Go","redLight":lights+"Stop",
        "tut":["#hintHold"],"animClockBlinkin":"#txtClock","canvasScalers":["#hud"],"canvas":"#hud","canvasRevive":"#revive",
        "txtClock":"#txtClock","game":"#level","touchPad":"#touchPad"}],[
        kit.touch_pad("touchPad"),
        kit.lights(),
        kit.clock("txtClock"),
        kit.hint("HintHold","hintHold","HOLD TO RUN","let go when she turns!"),
        kit.revive("revive")],id_="hud")
def field(n, season, name, sky, accent, tune):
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
    props[0]["tag"]="Ground"
    props+=[crate("Crate%d"%k,x,z,m) for k,(x,z,m) in enumerate(tune["crates"])]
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
    rows=[node("SeasonRow%d"%k,[],[crate("Crate",x,z,m) for (x,z,m) in row],id_="seasonRow%d"%k,active=False) for k,row in enumerate(tune["rows"])]
    templates=node("Templates",[],[
        {"name":"Bullet","id":"dollBullet","active":False,"components":[
            {"type":"Rigidbody","mass":1,"useGravity":False},{"type":"SphereCollider","radius":0.15,"isTrigger":True},
            {"type":"Bullet","rigid":"#dollBullet","col":"#dollBullet","velocity":45,"selfDestroyTime":3}],
         "children":[box("Tracer",(0,0,0),(0.22,0.22,0.7),"Yellow",mesh="Sphere")]},
        {"name":"MuzzleFlash","id":"dollFlash","active":False,"components":[
            {"type":"ParticleSystem","preset":"muzzle"},{"type":"ParticleRecycler","e":"#dollFlash","duration":0.3}]}]+rows)
    t={"name":"Level_%d"%n,"id":"level","components":[{"type":"RedLightGreenLight","IsNewSeason":season,"GameType":0,
        "skybox":sky,"LevelName":name,"GameTitle":name,"GameField":"#field","eConfetti":"#confetti",
        "additionalLevelObjects":["#seasonRow%d"%k for k in range(len(rows))],
        "duration":tune["duration"],"camInitPlaceholder":"#camInit","camStartPlaceholder":"#camStart",
        "listAICharacters":crowd,"listGuards":guards,"playerCharacter":"#player","redLight":"#hud","doll":"#doll",
        "redTimeRange":tune["red"],"greenTimeRange":tune["green"],"sfxCountingGreen":"count_green","sfxCountingRed":"count_red"}],
       "children":[{"name":"GameField","id":"field","children":props},
                   {"name":"CamInit","id":"camInit","position":[0,10,-17],"euler":[24,0,0]},
                   {"name":"CamStart","id":"camStart","position":[0,6.5,-10],"euler":[14,0,0]},
                   templates, red_light_hud(n)]}
    return t
# (opens a season, title, sky, accent, tuning)
# The clock is max(30, duration - 5 x season + 5) seconds, and 30 s for good once it gets there. A
# 44 m field is some 15 s of running; with its stops a good player needs 22-25 s at 30 s (red
# lights are short by then) and 27-29 s in the first seasons, whose red lights are long. The
# first level gives 60 s, room for a beginner who stops at every light well before the turn
# (45-55 s), and reaches 30 s in season 6; the other two start at 47 and 45 s and reach it in
# season 4, so the clock presses from the first season on.
TUNING=[]
TUNING.append((False,"Playground Dash","sky_day","Teal",{"finish":44,"duration":55,"crowd":20,"turn":{"min":0.7,"max":1.0},
      "red":{"min":2,"max":3.5},"green":{"min":3,"max":5},
      "crates":[(-5,20,"Teal"),(5,29,"Blue"),(-2,37,"Yellow")],
      "rows":[[(-7,25,"Pink"),(0,25,"Orange"),(7,25,"Pink")],[(-4,39,"Blue"),(4,39,"Blue")]]}))
TUNING.append((False,"Recess Bell","sky_noon","Blue",{"finish":44,"duration":42,"crowd":25,"turn":{"min":0.6,"max":0.9},
      "red":{"min":2,"max":3.5},"green":{"min":2.5,"max":4.5},
      "crates":[(-6,12,"Teal"),(3,18,"Yellow"),(-2,26,"Pink"),(7,31,"Blue"),(-7,37,"Orange")],
      "rows":[[(-3,21,"Teal"),(5,21,"Teal")],[(2,34,"Yellow"),(-9,15,"Yellow"),(9,39,"Yellow")]]}))
TUNING.append((True,"New Season","sky_dusk","Pink",{"finish":44,"duration":45,"crowd":30,"turn":{"min":0.5,"max":0.8},
      "red":{"min":2.5,"max":4},"green":{"min":3,"max":5},
      "crates":[(-7,10,"Blue"),(2,15,"Teal"),(7,20,"Yellow"),(-4,27,"Pink"),(4,33,"Orange"),(-2,39,"Blue")],
      "rows":[[(-8,24,"Teal"),(8,29,"Teal")],[(-2,19,"Pink"),(6,36,"Pink"),(-6,41,"Pink")]]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [field(first+k,*t) for k,t in enumerate(TUNING)]
