# The splash scene: the persistent controllers, the loading bar and the switch to the game scene.
from house import *

def build():
    # ---------------- splash ----------------
    splash={"objects":[
      {"name":"Persistent","components":[{"type":"DontDestroyController"},{"type":"GlobalController","ForTesting":False},
         {"type":"SoundController","SfxButton":"click","soundDistanceBase":1},{"type":"AnalyticsController"},{"type":"AttributionController"},
         {"type":"AdNetworkHost"},{"type":"AdsController","TimeShowAds":30},{"type":"AppOpenAdController"}]},
      {"name":"Camera","position":[0,2,-10],"components":[{"type":"Camera","fieldOfView":60,"clearWithSky":False,"backgroundColor":TEAL}]},
      node("SplashUI",canvas(0),[
        node("Background",[stretch(),img("gradient_v",[0.18,0.7,0.63,1])]),
        node("Shade",[stretch(),img("white",[0.24,0.2,0.3,0.25])]),
        node("Badge",[rt((0.5,0.62),(0.5,0.62),(0,260),(260,260)),img("circle",PINK)],[node("Icon",[rt(size=(130,130)),img("play",WHITE)])]),
        label("Title","RECESS\nRUN",rt((0.5,0.62),(0.5,0.62),(0,-40),(1000,340)),160,WHITE,outline=10,lineSpacing=0.9),
        label("Tagline","playground games, deadly rules",rt((0.5,0.62),(0.5,0.62),(0,-270),(1060,90)),50,YELLOW,outline=4),
        node("LoadingBar",[rt((0.5,0),(0.5,0),(0,300),(760,60)),img("pill",[1,1,1,0.3]),{"type":"UIProgress","fill":"#loadingFill"}],[
            node("Fill",[rt((0,0),(1,1),(0,0),(-14,-14)),img("pill",YELLOW,fillMethod="Horizontal",fillAmount=0)],id_="loadingFill")],id_="loadingBar"),
        label("Loading","LOADING...",rt((0.5,0),(0.5,0),(0,390),(760,80)),50,WHITE,outline=3)]),
      {"name":"Splash","components":[{"type":"SplashController","sceneToLoad":"Game","loadingBar":"#loadingBar","loadTime":6}]}]}
    return splash

