# Red light, green light: the level templates of the course kind, one per tuning below.
from house import *
import kit

# Red light, green light: the crowd and the player start behind the line at z = 0, the finish is
# at z = 62 and the doll stands at the far end with her back to the field. Crates tagged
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
    props=[box("Ground",(0,-0.5,40),(24,1,110),"Sand",solid=True),
           box("Stripe1",(0,0.01,10),(24,0.02,3),"SandDark"),box("Stripe2",(0,0.01,30),(24,0.02,3),"SandDark"),box("Stripe3",(0,0.01,50),(24,0.02,3),"SandDark"),
           box("StartLine",(0,0.03,2),(24,0.06,0.5),"White"),
           box("FinishLine",(0,0.03,62),(24,0.06,1.2),"FinishLine"),
           box("WallL",(-12.5,1.5,40),(1,3,110),"Wall",solid=True),box("WallR",(12.5,1.5,40),(1,3,110),"Wall",solid=True),
           box("WallBack",(0,1.5,-14.5),(26,3,1),"Wall",solid=True),
           box("BackWall",(0,4,90),(26,8,1),accent,solid=True),
           box("TreeTrunk",(-9,1,70),(0.6,2,0.6),"Orange",mesh="Cylinder"),box("TreeTop",(-9,3,70),(3,3,3),"Grass",mesh="Sphere",shadow=True),
           box("TreeTrunk2",(9,1,74),(0.6,2,0.6),"Orange",mesh="Cylinder"),box("TreeTop2",(9,3,74),(3,3,3),"Grass",mesh="Sphere",shadow=True),
           box("FlagPoleL",(-11,2,-6),(0.3,4,0.3),"White",mesh="Cylinder"),box("FlagL",(-10.2,3.4,-6),(1.6,1,0.1),"Pink"),
           box("FlagPoleR",(11,2,-6),(0.3,4,0.3),"White",mesh="Cylinder"),box("FlagR",(10.2,3.4,-6),(1.6,1,0.1),"Teal")]
    props[0]["tag"]="Ground"
    props+=[crate("Crate%d"%k,x,z,m) for k,(x,z,m) in enumerate(tune["crates"])]
    props.append({"name":"Goal","tag":"Goal","position":[0,1.5,63.5],"scale":[24,3,3],"components":[{"type":"BoxCollider","isTrigger":True}]})
    props.append({"name":"Doll","id":"doll","position":[0,0,74],"components":[{"type":"DollModel","height":8.5},
        {"type":"Doll","eShoot":"#dollFlash","bullet":"#dollBullet","animDuration":tune["turn"],"sfxTurning":"turn","sfxShot":"shot"}]})
    guards=[]
    for k,x in enumerate((-5,5)):
        props.append({"prefab":"Characters/Guard","name":"Guard%d"%k,"id":"guard%d"%k,"position":[x,0,71],"euler":[0,180,0]})
        guards.append("#guard%d"%k)
    # A ring at the player's feet tells them apart from the crowd in the same tracksuit.
    props.append({"prefab":"Characters/Player","name":"Player","id":"player","position":[0,0,0],
                  "children":[box("Ring",(0,0.02,0),(1.2,0.01,1.2),"Yellow",mesh="Cylinder")]})
    # Template spots bunch up at the centre; the level scatters them across the field on set-up.
    crowd=[]
    for k in range(tune["crowd"]):
        x=((k%6)-2.5)*0.5; z=-0.6-(k//6)*0.5
        props.append({"prefab":"Characters/Contestant","name":"Contestant%d"%k,"id":"ai%d"%k,"position":[x,0,z]})
        crowd.append("#ai%d"%k)
    props.append({"name":"Confetti","id":"confetti","position":[0,3,66],"active":False,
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
TUNING=[]
TUNING.append((False,"Playground Dash","sky_day","Teal",{"duration":75,"crowd":20,"turn":{"min":0.7,"max":1.0},
      "red":{"min":2,"max":3.5},"green":{"min":3,"max":5},
      "crates":[(-5,20,"Teal"),(5,34,"Blue"),(-2,46,"Yellow")],
      "rows":[[(-7,27,"Pink"),(0,27,"Orange"),(7,27,"Pink")],[(-4,53,"Blue"),(4,53,"Blue")]]}))
TUNING.append((False,"Recess Bell","sky_noon","Blue",{"duration":70,"crowd":25,"turn":{"min":0.6,"max":0.9},
      "red":{"min":2.5,"max":4},"green":{"min":2.5,"max":4.5},
      "crates":[(-6,16,"Teal"),(3,24,"Yellow"),(-2,36,"Pink"),(7,42,"Blue"),(-7,52,"Orange")],
      "rows":[[(-3,30,"Teal"),(5,30,"Teal")],[(2,48,"Yellow"),(-9,20,"Yellow"),(9,56,"Yellow")]]}))
TUNING.append((True,"New Season","sky_dusk","Pink",{"duration":72,"crowd":30,"turn":{"min":0.5,"max":0.8},
      "red":{"min":2.5,"max":4},"green":{"min":3,"max":4.5},
      "crates":[(-7,14,"Blue"),(2,20,"Teal"),(7,28,"Yellow"),(-4,38,"Pink"),(4,46,"Orange"),(-2,55,"Blue")],
      "rows":[[(-8,33,"Teal"),(8,40,"Teal")],[(-2,26,"Pink"),(6,50,"Pink"),(-6,58,"Pink")]]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [field(first+k,*t) for k,t in enumerate(TUNING)]
